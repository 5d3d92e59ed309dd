// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Indices of the language files' texts of the statistics, the assessment bands, the CSV
// export and the report (400 to 434 and 500). The assessment file's reasons (435 to 453) stand with the
// other files' reasons in common/programtexts.h.
namespace kavelo::FindingText {

inline constexpr int AssessmentMenu = 400; // "Bewertung" (menu Extras)
inline constexpr int NoAssessment = 401; // "keine"
inline constexpr int ShippedApply = 402; // after a bands file that cannot be used
inline constexpr int PercentOf = 403; // "von" in "104,0 % von 5000 V/m"
inline constexpr int Statistics = 404; // the panel's button and title
inline constexpr int ExportCsv = 405; // "Exportieren als CSV…"
inline constexpr int ReportPdf = 406; // "Bericht als PDF…"
inline constexpr int Quantity = 407;
inline constexpr int Count = 408;
inline constexpr int Overflow = 409;
inline constexpr int Min = 410;
inline constexpr int Mean = 411;
inline constexpr int Median = 412;
inline constexpr int P95 = 413;
inline constexpr int Max = 414;
inline constexpr int Band = 415;
inline constexpr int Time = 416;
inline constexpr int Points = 417;
inline constexpr int Share = 418;
inline constexpr int NoReadings = 419;
inline constexpr int Report = 420;
inline constexpr int Averaging = 421;
inline constexpr int BandOfMaximum = 422;
inline constexpr int Footer = 423; // "Erstellt am %1 mit KAVELO %2 aus der Datei %3"
inline constexpr int Point = 424;
inline constexpr int ReportTitle = 425; // the save dialog's title
inline constexpr int CsvTitle = 426;
inline constexpr int ReportNotSaved = 427;
inline constexpr int CsvNotSaved = 428;
inline constexpr int NothingToExport = 429;
inline constexpr int Readings = 430;
inline constexpr int ColourScale = 431;
inline constexpr int TimeOfReadings = 432;
inline constexpr int ReadingsWithoutOverflow = 433;
inline constexpr int MapMissingPoints = 434; // the report of a grid with points missing
inline constexpr int MapUnknownRange = 500; // the report of a grid whose range is none of the three
inline constexpr int PageOf = 460; // "Seite %1 von %2" in the footer of a report of several pages

// Comparing two measurements, and the report of a visit (740 to 779).
inline constexpr int CompareWith = 740; // "Vergleichen mit…"
inline constexpr int VisitReportMenu = 741; // "Bericht über mehrere Messungen…"
inline constexpr int Comparison = 742; // "Vergleich vorher – nachher" (a report's kind)
inline constexpr int Before = 743; // "vorher"
inline constexpr int After = 744; // "nachher"
inline constexpr int Difference = 745; // "Änderung (V/m)"
inline constexpr int Ratio = 746; // "nachher ÷ vorher"
inline constexpr int FiltersDiffer = 747; // "Die Filter unterscheiden sich: …"
inline constexpr int RangesDiffer = 748; // "Die Messbereiche unterscheiden sich …"
inline constexpr int LargestReduction = 749; // "Größte Abnahme: Punkt %1, %2 V/m"
inline constexpr int NoReduction = 750; // no point went down
inline constexpr int Visit = 751; // "Besuch" (a report's kind)
inline constexpr int Measurements = 752; // "Messungen"
inline constexpr int Kind = 753; // "Art"
inline constexpr int PlaceAndComment = 754; // "Ort und Kommentar"
inline constexpr int Date = 755; // "Datum"
inline constexpr int Markers = 756; // "Marker"
inline constexpr int Contents = 757; // "Inhalt"
inline constexpr int Page = 758; // "Seite"
inline constexpr int Title = 759; // "Titel"
inline constexpr int Dates = 760; // "Zeitraum"
inline constexpr int AddFiles = 761; // "Hinzufügen…"
inline constexpr int RemoveFile = 762; // "Entfernen"
inline constexpr int AddComparison = 763; // "Vergleich hinzufügen"
inline constexpr int Close = 764; // "Schließen"
inline constexpr int OtherKind = 765; // the second file is no measurement of the same kind
inline constexpr int ChooseMeasurement = 766; // the open dialog's title
inline constexpr int NoMeasurementChosen = 767; // "Es ist keine Messung gewählt."
inline constexpr int Comparisons = 768; // "Vergleiche"
inline constexpr int Place = 769; // "Ort"
inline constexpr int OperatorName = 770; // "Bearbeiter"
inline constexpr int File = 771; // "Datei"
inline constexpr int MadeWith = 772; // "Erstellt am %1 mit KAVELO %2": a report of several files

// Which of two compared measurements is the earlier, and one file chosen as both (890 to 909).
inline constexpr int BeforeIsEarlier = 890; // "Vorher ist die frühere Messung: vorher %1, nachher %2."
inline constexpr int BeforeIsLater = 891; // the one named before is the later
inline constexpr int OrderUnknown = 892; // the files do not tell
inline constexpr int FirstReadingAt = 893; // "%1 (erster Messwert)"
inline constexpr int NoteDateAt = 894; // "%1 (Datum der Notiz)"
inline constexpr int NoDate = 895; // "ohne Datum"
inline constexpr int SameFileTwice = 896; // one file as before and as after

} // namespace kavelo::FindingText
