// Measures a summary report over a call file of 100,000 calls written to PDF,
// and the detailed report of the same calls. Not a test: run it by hand,
//   cmake --build build --target report_bench && build/report_bench [calls [folder]]
// With a folder, each report's PDF is kept there (to compare two builds' pages).
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include "base/LocalTimeZone.h"
#include "data/Schema.h"
#include "reports/ReportRunner.h"
#include "sample/SampleData.h"

using namespace hv;

int main(int argc, char** argv) {
    hv::keepLocalTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int calls = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    QTextStream out(stdout);
    QElapsedTimer t;
    t.start();
    {
        Database db = Database::create(dir.filePath(QStringLiteral("calls.mdb")));
        for (const LayoutTable& l : callDatabaseLayout())
            db.createTable(l.table);
        Database kb = Database::create(dir.filePath(QStringLiteral("kb.mdb")));
        for (const LayoutTable& l : knowledgeBaseLayout())
            kb.createTable(l.table);
        SampleOptions options;
        options.calls = calls;
        fillSampleData(db, kb, options);
    }
    out << "filled " << calls << " calls in " << t.elapsed() << " ms\n";
    out.flush();

    const QString reports = QStringLiteral(HV_REPORTS);
    for (const char* file : {"S0004.rpt", "S0001.rpt", "d0004.rpt"}) {
        reports::ReportRequest r;
        r.reportFile = reports + QLatin1Char('/') + QLatin1String(file);
        r.formula = QString::fromLatin1(file).contains(QLatin1String("0001"))
                        ? QStringLiteral("{Helvara.Resolved} = False")
                        : QStringLiteral("{Helvara.Resolved} = True");
        r.database = dir.filePath(QStringLiteral("calls.mdb"));
        r.programFolder = dir.path();
        QElapsedTimer s;
        s.start();
        const reports::ReportDocument doc = reports::runReport(r);
        const qint64 ran = s.elapsed();
        const QString pdf = argc > 2
                                ? QDir(QString::fromLocal8Bit(argv[2]))
                                      .filePath(QString::fromLatin1(file) + QLatin1String(".pdf"))
                                : dir.filePath(QStringLiteral("out.pdf"));
        doc.writePdf(pdf);
        out << file << ": " << doc.data().total << " calls, " << doc.pageCount() << " pages; read "
            << ran << " ms, to PDF " << s.elapsed() << " ms in all ("
            << QFileInfo(pdf).size() / 1024 << " KiB)\n";
        out.flush();
    }
    return 0;
}
