// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLabel;
class QWidget;

namespace kavelo {

// Makes the title bar every child window draws itself (the windows have no frame of their own):
// `lblWindow`, 18 point bold, in caption colours, white on dark blue.
QLabel* makeTitleLabel(QWidget* window);

} // namespace kavelo
