// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QWidget;

namespace kavelo {

class Archive;
class MainWindowHost;

// Opens the comparison before and after of the archive's measurement with the latest measurement
// of the same place and kind on an earlier visit, that one as before (a recording with a
// recording, a grid with a grid). The page stays open beside `parent`. False, with a notice, when
// there is no earlier measurement or one cannot be read.
bool compareWithLastVisit(QWidget* parent, MainWindowHost& host, const Archive& archive, qint64 measurementId);

} // namespace kavelo
