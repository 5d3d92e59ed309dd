// SPDX-License-Identifier: GPL-3.0-or-later
#include "findingviews/assessmentmenu.h"

#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "platform/textid.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace kavelo {

using namespace Qt::StringLiterals;

// Builds the submenu in which the user picks an assessment and refills it whenever it is about to
// open. Its entries work on the caller's choice through a pointer, while the file locations and
// the notice callback are copied into the lambdas.
QMenu* addAssessmentMenu(QMenu* menu, AssessmentChoice& choice, const FileLocations& files,
                         std::function<void(const QString&)> notice)
{
    QMenu* sub = menu->addMenu(QString());
    sub->setObjectName(u"mnuBewertung"_s);
    // Texts and entries follow the language and the file as they are when the menu opens.
    const auto fill = [sub, assessments = &choice, files, notice] {
        // clear() removes the actions but not their groups, which are children of the submenu;
        // without this each opening would leave one more group behind.
        qDeleteAll(sub->findChildren<QActionGroup*>());
        sub->clear();
        sub->setTitle(text(TextId::AssessmentMenu));
        auto* group = new QActionGroup(sub);
        const Assessment* chosen = assessments->chosen();
        const auto entry = [&](const QString& title, const QString& key, bool ticked) {
            QAction* a = sub->addAction(title);
            a->setCheckable(true);
            a->setChecked(ticked);
            a->setData(key);
            group->addAction(a);
            QObject::connect(a, &QAction::triggered, sub, [assessments, files, notice, key] {
                if (const auto error = assessments->choose(key, &files))
                    notice(*error);
            });
        };
        entry(text(TextId::NoAssessment), QString(), !chosen);
        // The tick compares addresses, so it depends on chosen() pointing into this same
        // catalogue.
        for (const Assessment& a : assessments->catalogue().assessments)
            entry(a.name(activeLanguage()), a.key(), chosen == &a);
    };
    fill();
    QObject::connect(sub, &QMenu::aboutToShow, sub, fill);
    // The parent menu shows this title before the submenu itself opens, so it is renewed earlier
    // than the entries.
    QObject::connect(menu, &QMenu::aboutToShow, sub, [sub] { sub->setTitle(text(TextId::AssessmentMenu)); });
    return sub;
}

} // namespace kavelo
