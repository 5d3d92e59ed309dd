// SPDX-License-Identifier: GPL-3.0-or-later
#include "findingviews/bandlabel.h"

#include "common/numberformat.h"
#include "common/texttable.h"
#include "findings/bands.h"
#include "platform/textid.h"

#include <QLabel>

namespace kavelo {

using namespace Qt::StringLiterals;

// Paints the band of a reading onto a label, or hides the label when there is no assessment or it
// has no bands. That early return also keeps the lookup by bandOf() from indexing an empty list.
void showBand(QLabel* label, const Assessment* assessment, double value, bool overflow, NumberFormat numbers)
{
    if (!assessment || assessment->bands.empty()) {
        label->hide();
        return;
    }
    const QColor colour = assessment->bands[assessment->bandOf(value)].colour;
    label->setText((overflow ? u"≥ "_s : QString())
                   + bandText(*assessment, value, activeLanguage(), numbers, text(TextId::PercentOf)));
    label->setStyleSheet(
        u"QLabel { background: %1; color: %2; padding: 0px 4px; }"_s.arg(colour.name(), textColourOn(colour).name()));
    // Brings the label back after an earlier call has hidden it.
    label->show();
}

} // namespace kavelo
