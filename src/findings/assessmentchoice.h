// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/assessment.h"

#include <QObject>

#include <optional>

namespace kavelo {

// The assessment the user chose under "Extras" (or none), for every window of the program. The
// choice is kept in the user folder (one line, the assessment's German name) and taken up at
// the next start; windows follow a new choice through `changed`. The main window owns the
// program's choice; it starts with the shipped assessments, none chosen.
inline const QString AssessmentChoiceFileName = QStringLiteral("Bewertung.cfg");

class AssessmentChoice : public QObject {
    Q_OBJECT
public:
    explicit AssessmentChoice(QObject* parent = nullptr);

    const AssessmentCatalogue& catalogue() const { return m_catalogue; }
    // Returns the chosen assessment; null while none is chosen.
    const Assessment* chosen() const;

    // Reads the assessments and the kept choice; returns the reason when the bands file could not
    // be used (the shipped assessments then apply). A kept name that no assessment has chooses
    // none.
    std::optional<QString> load(const FileLocations& files);
    // Chooses by name (empty: none) and keeps the choice when `files` is given; returns the
    // reason when it could not be kept.
    std::optional<QString> choose(const QString& name, const FileLocations* files = nullptr);

Q_SIGNALS:
    void changed();

private:
    AssessmentCatalogue m_catalogue = shippedAssessments();
    QString m_chosen;
};

} // namespace kavelo
