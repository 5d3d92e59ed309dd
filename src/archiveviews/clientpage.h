// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numberformat.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace kavelo {

class Archive;

// What one visit showed at one place: the largest maximum of its measurements there, and their
// median (the median of the medians when there were several).
struct PlaceVisitFigures {
    qint64 visitId = 0;
    QDate day;
    QString title;
    std::optional<double> maximum;
    std::optional<double> median;
};

// The visits of one place and one kind of measurement, the earliest first.
struct PlaceHistory {
    qint64 placeId = 0;
    QString placeName;
    bool recording = true;
    std::vector<PlaceVisitFigures> visits;
};

// Returns the client's places, each kind on its own, with what each visit showed there; the
// reason, naming the archive, when it cannot be read.
std::variant<std::vector<PlaceHistory>, QString> clientHistory(const Archive& archive, qint64 clientId);

// A small chart of a place's maximum and median over the visits, one point a visit.
class VisitChart : public QWidget {
    Q_OBJECT
public:
    explicit VisitChart(QWidget* parent, PlaceHistory history);
    QSize sizeHint() const override { return {300, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlaceHistory m_history;
};

// A client's page: for each place, a table of the maximum and median each visit showed and a
// small chart of them over the visits (objectNames tblOrt_N and grfOrt_N, N from 1).
class ClientPage : public QWidget {
    Q_OBJECT
public:
    explicit ClientPage(QWidget* parent = nullptr);

    // Shows the client's places from the archive; a notice on the page when it cannot be read.
    void showClient(const Archive& archive, qint64 clientId, NumberFormat numbers);
    void clear();

private:
    QVBoxLayout* m_places = nullptr;
    QLabel* m_emptyLabel = nullptr;
};

} // namespace kavelo
