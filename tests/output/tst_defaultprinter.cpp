// SPDX-License-Identifier: GPL-3.0-or-later
// A window printed on Windows' default printer the way File › Print prints it, and the reason
// given without one. Only under Wine: the suite sets up a PostScript printer there that prints
// into a file, and removes it after; on a real Windows it would print on paper.
#include "output/printcopy.h"
#include "platform/groundtexts.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <qt_windows.h>
#include <winspool.h>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

// Prints a small two-coloured window through the real Windows print path and examines the
// PostScript that comes out. initTestCase() decides whether the suite may run and fixes the output
// path; the printing test then installs the driver and printer, prints, and reads the file. The
// last test removes the printer again to check the reason given without one. All of them share the
// printer registered with the system under this name, so it must be removed at the end or it would
// outlive the process.
wchar_t PrinterName[] = L"KAVELO test printer";
// The print structures take pointers to non-const text, hence the writable arrays instead of
// string constants.
wchar_t DriverName[] = L"Wine PostScript Driver";

bool underWine()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this function and Windows' own does not, so finding it tells the two
    // apart.
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// The printer's description, which Wine's PostScript driver reads: an A4 page and the part of
// it the printer reaches.
const char* const Description = "*PPD-Adobe: \"4.3\"\r\n"
                                "*FormatVersion: \"4.3\"\r\n"
                                "*FileVersion: \"1.0\"\r\n"
                                "*LanguageVersion: English\r\n"
                                "*LanguageEncoding: ISOLatin1\r\n"
                                "*PCFileName: \"KAVTEST.PPD\"\r\n"
                                "*ModelName: \"KAVELO test printer\"\r\n"
                                "*NickName: \"KAVELO test printer\"\r\n"
                                "*PSVersion: \"(3010) 0\"\r\n"
                                "*LanguageLevel: \"3\"\r\n"
                                "*ColorDevice: True\r\n"
                                "*LandscapeOrientation: Plus90\r\n"
                                "*OpenUI *PageSize: PickOne\r\n"
                                "*DefaultPageSize: A4\r\n"
                                "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\r\n"
                                "*CloseUI: *PageSize\r\n"
                                "*DefaultImageableArea: A4\r\n"
                                "*ImageableArea A4/A4: \"18 36 577 806\"\r\n"
                                "*DefaultPaperDimension: A4\r\n"
                                "*PaperDimension A4/A4: \"595 842\"\r\n"
                                "*DefaultResolution: 300dpi\r\n";

// A window of two colours, large enough to fill part of a page.
class Painted : public QWidget {
protected:
    // Fills the whole window and then a 100 by 60 patch inside it, so the printed picture has
    // content that is not uniform.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 128));
        p.fillRect(QRect(20, 20, 100, 60), Qt::yellow);
    }
};

} // namespace

class TestDefaultPrinter : public QObject {
    Q_OBJECT
private:
    // Removes the folder and the printed file in it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_output;

    // Makes the suite's printer the default one, printing into `m_output`.
    bool addPrinter()
    {
        wchar_t folder[MAX_PATH];
        DWORD needed = 0;
        // The size is passed in bytes, not characters, so sizeof is right for this wchar_t array.
        if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof folder, &needed))
            return false;
        // The driver's data file below is given by name only, so this name and the one in data
        // must stay the same.
        QFile description(QString::fromWCharArray(folder) + u"\\kavelotest.ppd"_s);
        if (!description.open(QIODevice::WriteOnly) || description.write(Description) < 0)
            return false;
        // Closing flushes the text to disk before the driver is registered with it.
        description.close();
        DRIVER_INFO_3W driver{};
        driver.cVersion = 3;
        driver.pName = DriverName;
        wchar_t environment[] = L"Windows x64";
        wchar_t program[] = L"wineps.drv";
        wchar_t data[] = L"kavelotest.ppd";
        wchar_t raw[] = L"RAW";
        // The structure only points at these local arrays, so they must live until the call that
        // reads them has returned.
        driver.pEnvironment = environment;
        driver.pDriverPath = program;
        driver.pConfigFile = program;
        driver.pDataFile = data;
        driver.pDefaultDataType = raw;
        // The level passed must match the structure: 3 goes with DRIVER_INFO_3W here, and 2 with
        // PRINTER_INFO_2W below.
        if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver), APD_COPY_NEW_FILES))
            return false;
        // The output file's path serves as the printer's port, which is how the print ends up in a
        // file. m_output must therefore be set before this runs.
        std::wstring port = QDir::toNativeSeparators(m_output).toStdWString();
        wchar_t processor[] = L"WinPrint";
        PRINTER_INFO_2W info{};
        info.pPrinterName = PrinterName;
        info.pPortName = port.data();
        info.pDriverName = DriverName;
        info.pPrintProcessor = processor;
        info.pDatatype = raw;
        info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
        HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
        if (!printer)
            return false;
        // Gives back the handle only; the printer itself stays registered until removePrinter().
        ClosePrinter(printer);
        return SetDefaultPrinterW(PrinterName) != 0;
    }

    static void removePrinter()
    {
        HANDLE printer = nullptr;
        // Deleting needs more rights than printing, so full access is asked for explicitly.
        PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
        // Opening fails when there is no such printer, which makes this harmless to call at any
        // time, even twice.
        if (OpenPrinterW(PrinterName, &printer, &access)) {
            DeletePrinter(printer);
            ClosePrinter(printer);
        }
    }

    static bool hasDefaultPrinter()
    {
        DWORD size = 0;
        // Without a buffer the call fails either way. With a default printer it still reports the
        // length needed, and without one size stays 0.
        GetDefaultPrinterW(nullptr, &size);
        return size > 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!underWine())
            QSKIP("It would print on paper: run under Wine (scripts/windows.sh --test)");
        // Must come before the check below, or a leftover test printer that is still the default
        // would be taken for the prefix's own and skip the suite.
        removePrinter(); // one a killed run left
        // The suite changes the default printer, and its last test needs there to be none, so a
        // prefix that has one is left alone.
        if (hasDefaultPrinter())
            QSKIP("This Wine prefix has a default printer of its own");
        QVERIFY(m_dir.isValid());
        m_output = m_dir.filePath(u"printed.ps"_s);
    }

    void cleanupTestCase() { removePrinter(); }

    // One landscape page with the window's picture on it, through Windows' printing.
    void printsTheWindowOnTheDefaultPrinter()
    {
        QVERIFY(addPrinter());
        QString why;
        std::unique_ptr<QPrinter> printer = defaultPrinter(&why);
        QVERIFY2(printer, qPrintable(why));
        QCOMPARE(printer->printerName(), QString::fromWCharArray(PrinterName));
        // Native format means the job goes through the Windows driver and not into Qt's own PDF
        // writer.
        QCOMPARE(printer->outputFormat(), QPrinter::NativeFormat);
        Painted window;
        window.resize(400, 300);
        // An empty result means that no failure was reported.
        QCOMPARE(printForm(&window, *printer), std::nullopt);
        // Releases the printer before its output is read.
        printer.reset();
        QFile printed(m_output);
        // The spooler may write the file after the job was handed over, so this keeps checking for
        // a while instead of looking once.
        QTRY_VERIFY(printed.size() > 0);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QByteArray postScript = printed.readAll();
        QVERIFY2(postScript.startsWith("%!PS-Adobe"), postScript.left(40).constData());
        QVERIFY2(postScript.contains("%%Pages: 1"), "not one page");
        QVERIFY2(postScript.contains("%%Orientation: Landscape"), "not landscape");
        const qsizetype page = postScript.indexOf("%%Page: 1 1");
        // The search starts at the page's own marker, so an image operator in the prolog before it
        // does not count. A missing marker gives -1 and fails the first condition.
        QVERIFY2(page > 0 && postScript.indexOf("\nimage", page) > page, "no picture on the page");
    }

    // Without a default printer the reason says so, and nothing is printed.
    void saysWhyWithoutADefaultPrinter()
    {
        removePrinter();
        // Holds because initTestCase() skipped the suite where another default printer existed.
        QVERIFY(!hasDefaultPrinter());
        QString why;
        QVERIFY(!defaultPrinter(&why));
        QCOMPARE(why, groundText(TextId::NoDefaultPrinter));
    }
};

QTEST_MAIN(TestDefaultPrinter)
#include "tst_defaultprinter.moc"
