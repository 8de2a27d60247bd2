#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

// OpenSSL (under the market-price tests) keeps per-thread objects that it frees only in its
// own exit handlers; LeakSanitizer runs earlier and would report them now and then.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libcrypto.so\nleak:libssl.so\n";
}

int main(int argc, char** argv) {
    qputenv("TZ", "Europe/Madrid");
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
