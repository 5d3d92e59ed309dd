// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/assessmentchoice.h"

#include "findings/findingtexts.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QMenu>

namespace kavelo {

using namespace Qt::StringLiterals;

AssessmentChoice& AssessmentChoice::instance()
{
    // Lives as long as the program: windows come and go, the choice stays.
    static auto* choice = new AssessmentChoice;
    return *choice;
}

const Assessment* AssessmentChoice::chosen() const
{
    return m_chosen.isEmpty() ? nullptr : m_catalogue.find(m_chosen);
}

std::optional<QString> AssessmentChoice::load(const FileLocations& files)
{
    QString problem;
    m_catalogue = loadAssessments(files, &problem);
    m_chosen.clear();
    const QString path = files.readable(AssessmentChoiceFileName);
    QString why;
    if (QFile::exists(path))
        if (const std::optional<QByteArray> bytes = readInputFile(path, &why))
            if (const Assessment* a = m_catalogue.find(QString::fromUtf8(bytes->trimmed())))
                m_chosen = a->key();
    Q_EMIT changed();
    if (problem.isEmpty())
        return std::nullopt;
    return problem;
}

std::optional<QString> AssessmentChoice::choose(const QString& name, const FileLocations* files)
{
    const Assessment* a = m_catalogue.find(name);
    m_chosen = a ? a->key() : QString();
    Q_EMIT changed();
    if (!files)
        return std::nullopt;
    const QString path = files->writable(AssessmentChoiceFileName);
    if (const auto error = replaceFile(path, m_chosen.toUtf8() + "\r\n"))
        return u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error);
    return std::nullopt;
}

void AssessmentChoice::reset(AssessmentCatalogue catalogue)
{
    m_catalogue = std::move(catalogue);
    m_chosen.clear();
    Q_EMIT changed();
}

QMenu* addAssessmentMenu(QMenu* menu, const FileLocations& files, std::function<void(const QString&)> notice)
{
    QMenu* sub = menu->addMenu(QString());
    sub->setObjectName(u"mnuBewertung"_s);
    // Texts and entries follow the language and the file as they are when the menu opens.
    const auto fill = [sub, files, notice] {
        qDeleteAll(sub->findChildren<QActionGroup*>());
        sub->clear();
        sub->setTitle(text(FindingText::AssessmentMenu));
        auto* group = new QActionGroup(sub);
        AssessmentChoice& choice = AssessmentChoice::instance();
        const Assessment* chosen = choice.chosen();
        const auto entry = [&](const QString& title, const QString& key, bool ticked) {
            QAction* a = sub->addAction(title);
            a->setCheckable(true);
            a->setChecked(ticked);
            a->setData(key);
            group->addAction(a);
            QObject::connect(a, &QAction::triggered, sub, [files, notice, key] {
                if (const auto error = AssessmentChoice::instance().choose(key, &files))
                    notice(*error);
            });
        };
        entry(text(FindingText::NoAssessment), QString(), !chosen);
        for (const Assessment& a : choice.catalogue().assessments)
            entry(a.name(ActiveLanguage), a.key(), chosen == &a);
    };
    fill();
    QObject::connect(sub, &QMenu::aboutToShow, sub, fill);
    QObject::connect(menu, &QMenu::aboutToShow, sub, [sub] { sub->setTitle(text(FindingText::AssessmentMenu)); });
    return sub;
}

} // namespace kavelo
