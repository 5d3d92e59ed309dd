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

} // namespace kavelo::FindingText
