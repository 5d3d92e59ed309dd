// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archive.h"

#include <optional>
#include <vector>

class QWidget;

namespace kavelo {

// Each asks for the fields of one archive entry in a small modal form ("dlgArchivEintrag"),
// filled with `entry`; the entry as the user left it, or std::nullopt when cancelled. The
// archive checks what it is given (a name must be there) when the entry is written.
std::optional<ArchiveClient> askClient(QWidget* parent, const ArchiveClient& entry);
std::optional<ArchivePlace> askPlace(QWidget* parent, const ArchivePlace& entry);
// The visit's client is chosen among `clients`: a visit moves to another client here.
std::optional<ArchiveVisit> askVisit(QWidget* parent, const ArchiveVisit& entry,
                                     const std::vector<ArchiveClient>& clients);

} // namespace kavelo
