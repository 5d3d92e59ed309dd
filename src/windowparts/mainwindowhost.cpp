// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowparts/mainwindowhost.h"

#include "platform/outputfile.h"

namespace kavelo {

QString askSaveFileNameInDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    // A folder to start in, or a file whose name is proposed there.
    QFileDialog dialog(parent, title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix comes before the question whether an existing file is to be replaced.
    dialog.setDefaultSuffix(filterSuffix(filter));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace kavelo
