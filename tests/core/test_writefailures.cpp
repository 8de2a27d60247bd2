// A write that the system refuses must say which file and why, and leave the previous file.
#include "fixture.h"

#include "reports/report.h"
#include "settings/exchange.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

// Files of this process cannot grow past `bytes` while it lives: writes beyond fail with
// EFBIG, as they would on a full disk with ENOSPC.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = nullptr;
};

const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));

} // namespace

using WriteFailureTest = DbTest;

TEST_F(WriteFailureTest, ExportSaysWhatFailedAndWhy) {
    ExportData(stores(), QStringLiteral("saved"));
    const QByteArray previous = readFile(QStringLiteral("saved_cryp.exp"));
    // Each limit stops a different write: inside the coin file and at its last bytes.
    for (rlim_t limit : {rlim_t(100), rlim_t(previous.size() - 10)}) {
        SCOPED_TRACE(limit);
        for (int i = 0; i < 5; ++i) {
            TCrypto c;
            c.crypto_name = QStringLiteral("Coin %1").arg(i);
            c.crypto_short = QStringLiteral("C%1").arg(i);
            stores().cryptos.Save(c);
        }
        try {
            TFileSizeLimit limited(limit);
            ExportData(stores(), QStringLiteral("saved"));
            ADD_FAILURE() << "no error";
        } catch (const TFileError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("saved_cryp.exp"))) << e.what();
            EXPECT_TRUE(e.message().contains(tooLarge)) << e.what();
        }
        EXPECT_EQ(readFile(QStringLiteral("saved_cryp.exp")), previous);
    }
    EXPECT_EQ(QDir().entryList(QDir::Files).filter(QStringLiteral("saved")).size(),
              4); // the four export files, no temporary left
}

TEST_F(WriteFailureTest, ReportSaysWhatFailedAndWhy) {
    const QStringList lines(2000, QStringLiteral("<p>a line of the report</p>"));
    saveReport({QStringLiteral("previous")}, QStringLiteral("report.html"));
    for (rlim_t limit : {rlim_t(1000), rlim_t(reportBytes(lines).size() - 10)}) {
        SCOPED_TRACE(limit);
        try {
            TFileSizeLimit limited(limit);
            saveReport(lines, QStringLiteral("report.html"));
            ADD_FAILURE() << "no error";
        } catch (const TFileError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("report.html"))) << e.what();
            EXPECT_TRUE(e.message().contains(tooLarge)) << e.what();
        }
        EXPECT_EQ(readFile(QStringLiteral("report.html")), QByteArray("previous\r\n"));
    }
}
