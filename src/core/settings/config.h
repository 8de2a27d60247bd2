#pragma once

#include <QString>

// The user's preferences, read once from "config.cfg" in the current directory.
class TConfig {
public:
    enum TContableType { FIFO = 0, LIFO = 1, PMP = 2 };

    TConfig() = default;

    // Applies the lines of a configuration file; a missing file leaves the defaults.
    // Throws TFileError when the file exists but cannot be read.
    void LoadFromFile(const QString& fileName);
    // Applies one "key=value" line; anything else is ignored.
    void ApplyLine(const QString& line);

    bool useMarketSync() const { return useMarketSync_; }
    bool useCurrencyEuro() const { return useCurrencyEuro_; }
    TContableType contableType() const { return contableType_; }
    // Colours as the toolkit's numbers: red in the low byte, blue in the high byte.
    int colorBackground() const { return 4927270; }
    int colorAlternate() const { return 4401183; }
    int colorFixed() const { return 7160114; }

    // The market-data service: "kraken" (the default), "coinbase" or "custom".
    QString marketDataProvider() const { return marketDataProvider_; }
    // The base address (https) of the custom service; when set, every service is asked there.
    QString marketDataUrl() const { return marketDataUrl_; }
    // Donation addresses shown in the about box; empty until the user sets them.
    QString donationBitcoin() const { return donationBitcoin_; }
    QString donationEthereum() const { return donationEthereum_; }
    QString donationBitcoinCash() const { return donationBitcoinCash_; }
    // How many copies of the database the backups folder keeps ("backupsKept", 20; at least 1).
    int backupsKept() const { return backupsKept_; }
    // Whether the main window opens the about box at start ("aboutAtStart", true).
    bool aboutAtStart() const { return aboutAtStart_; }
    // The interface's language ("language"): "es", "en", or empty to follow the system's.
    QString language() const { return language_; }

private:
    bool useMarketSync_ = true;
    bool useCurrencyEuro_ = true;
    TContableType contableType_ = FIFO;
    QString marketDataProvider_ = QStringLiteral("kraken");
    QString marketDataUrl_;
    QString donationBitcoin_;
    QString donationEthereum_;
    QString donationBitcoinCash_;
    int backupsKept_ = 20;
    bool aboutAtStart_ = true;
    QString language_;
};

// The single configuration, loaded from "config.cfg" on the first call.
TConfig& getConfig();
// Forgets the loaded configuration, so the next getConfig() reads the file again.
void resetConfig();
// Sets one preference: its line in "config.cfg" replaced (or added), every other line kept as
// it was, and the loaded configuration told. Throws TFileError when the file cannot be written.
void setConfigValue(const QString& key, const QString& value);
// " €" with euros configured, " $" otherwise.
QString currencySymbol();
