// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/assessmentchoice.h"

#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "platform/textid.h"

#include <QDir>
#include <QFile>

namespace kavelo {

using namespace Qt::StringLiterals;

// Keeps the choice as the assessment's German name and looks it up in the catalogue on each
// request, so no pointer into the catalogue is held when load replaces it. Both load and choose
// set the new state before they emit changed, so a slot that calls chosen gets the new choice.
AssessmentChoice::AssessmentChoice(QObject* parent)
    : QObject(parent)
{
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
    // The choice already applies here; a failed write only means that it is not kept. The line
    // break added is what load trims off.
    if (const auto error = replaceFile(path, m_chosen.toUtf8() + "\r\n"))
        return u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error);
    return std::nullopt;
}

} // namespace kavelo
