#include "config.h"

#include "app/errors.h"
#include "app/filewriter.h"
#include "app/format.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <memory>

void TConfig::LoadFromFile(const QString& fileName) {
    if (!QFile::exists(fileName)) {
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw TFileError(QCoreApplication::translate("TConfig", "Cannot open file \"%1\". %2")
                             .arg(fileName, file.errorString()));
    }
    for (const QString& line : splitLines(QString::fromUtf8(file.readAll()))) {
        ApplyLine(line);
    }
}

void TConfig::ApplyLine(const QString& line) {
    // "language=" is the language that follows the system's (the empty last field is dropped below)
    if (line == QLatin1String("language=")) {
        language_.clear();
        return;
    }
    const QStringList parts = splitFields(line, QLatin1Char('='));
    if (parts.size() != 2) {
        return;
    }
    const QString& key = parts[0];
    const QString& value = parts[1];
    if (key == QLatin1String("useMarketSync")) {
        useMarketSync_ = value == QLatin1String("true");
    } else if (key == QLatin1String("useCurrencyEuro")) {
        useCurrencyEuro_ = value == QLatin1String("true");
    } else if (key == QLatin1String("contableType")) {
        if (value == QLatin1String("FIFO")) {
            contableType_ = FIFO;
        } else if (value == QLatin1String("LIFO")) {
            contableType_ = LIFO;
        } else if (value == QLatin1String("PMP")) {
            contableType_ = PMP;
        }
    } else if (key == QLatin1String("marketDataProvider")) {
        marketDataProvider_ = value;
    } else if (key == QLatin1String("marketDataUrl")) {
        marketDataUrl_ = value;
    } else if (key == QLatin1String("donationBitcoin")) {
        donationBitcoin_ = value;
    } else if (key == QLatin1String("donationEthereum")) {
        donationEthereum_ = value;
    } else if (key == QLatin1String("backupsKept")) {
        bool ok = false;
        const int kept = value.toInt(&ok);
        if (ok && kept >= 1) {
            backupsKept_ = kept;
        }
    } else if (key == QLatin1String("donationBitcoinCash")) {
        donationBitcoinCash_ = value;
    } else if (key == QLatin1String("aboutAtStart")) {
        aboutAtStart_ = value != QLatin1String("false");
    } else if (key == QLatin1String("language")) {
        language_ = value;
    }
}

namespace {
std::unique_ptr<TConfig>& configRef() {
    static std::unique_ptr<TConfig> config;
    return config;
}
} // namespace

TConfig& getConfig() {
    auto& config = configRef();
    if (!config) {
        auto loaded = std::make_unique<TConfig>();
        loaded->LoadFromFile(QStringLiteral("config.cfg"));
        config = std::move(loaded);
    }
    return *config;
}

void resetConfig() {
    configRef().reset();
}

QString currencySymbol() {
    return getConfig().useCurrencyEuro() ? QStringLiteral(" \u20AC") : QStringLiteral(" $");
}

void setConfigValue(const QString& key, const QString& value) {
    const QString fileName = QStringLiteral("config.cfg");
    QStringList lines;
    if (QFile::exists(fileName)) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            throw TFileError(QCoreApplication::translate("TConfig", "Cannot open file \"%1\". %2")
                                 .arg(fileName, file.errorString()));
        }
        lines = splitLines(QString::fromUtf8(file.readAll()));
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    const QString line = key + QLatin1Char('=') + value;
    bool replaced = false;
    for (QString& l : lines) {
        const QStringList parts = splitFields(l, QLatin1Char('='));
        if ((parts.size() == 2 && parts[0] == key) || l == key + QLatin1Char('=')) {
            l = replaced ? QString() : line; // a later line of the same key would win when read
            replaced = true;
        }
    }
    lines.removeAll(QString());
    if (!replaced) {
        lines << line;
    }
    //: the start of "Cannot write the settings "config.cfg": reason", with its blank
    TFileWriter writer(fileName, QCoreApplication::translate("TConfig", "the settings "));
    writer.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    writer.commit();
    getConfig().ApplyLine(line);
}
