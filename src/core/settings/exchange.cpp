#include "exchange.h"

#include "app/errors.h"
#include "app/events.h"
#include "app/filewriter.h"
#include "app/format.h"
#include "storage/stores.h"
#include "tax/taxsettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

namespace {

const QString cryptoSuffix = QStringLiteral("_cryp.exp");
const QString walletSuffix = QStringLiteral("_wall.exp");
const QString movementSuffix = QStringLiteral("_movs.exp");
const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// A text that holds the field separator or a line end would come back as other fields or
// other lines: such a record cannot be exported safely. `message` (of the context "TExchange")
// names the record with %1 and shows the text with %2.
void checkExportable(const QString& text, const char* message, const QString& record) {
    if (text.contains(QLatin1Char('^')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r'))) {
        throw TError(QCoreApplication::translate("TExchange", message).arg(record, valueForMessage(text)));
    }
}

// One export file, written to a temporary file and put in place only by commit().
class TExportFile {
public:
    explicit TExportFile(const QString& name) : file_(name) {}
    // Appends the lines, each ended by CR LF. The import takes a byte-order mark off the
    // file's start, so a file whose first text starts with U+FEFF gets one of its own.
    void write(const QStringList& lines) {
        for (const QString& line : lines) {
            QByteArray bytes = line.toUtf8();
            if (empty_ && bytes.startsWith(byteOrderMark)) {
                bytes.prepend(byteOrderMark);
            }
            empty_ = false;
            file_.write(bytes + "\r\n");
        }
    }
    void commit() { file_.commit(); }

private:
    TFileWriter file_;
    bool empty_ = true;
};

QByteArray readFileBytes(const QString& name) {
    QFile file(name);
    if (!file.exists()) {
        throw TFileError(
            QCoreApplication::translate("TExchange", "Cannot import: the file \"%1\" does not exist.")
                .arg(name));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw TFileError(
            QCoreApplication::translate("TExchange", "Cannot read \"%1\": %2").arg(name, file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith(byteOrderMark)) {
        bytes.remove(0, 3);
    }
    return bytes;
}

[[noreturn]] void lineError(const QString& file, int line, const QString& message) {
    // one call, so that a "%1" in the file's name or in the message stays as it is
    throw TError(QCoreApplication::translate("TExchange", "%1, line %2: %3")
                     .arg(file, QString::number(line), message));
}

// A record read from a file, with the number of its line.
template <typename T> struct TFileRecord {
    T record;
    int line = 0;
};

// Reads every non-blank line of a file into a record; a line with the wrong number of
// fields or a value that does not parse names the file and the line. Lines end with CR LF,
// LF or CR; each is decoded on its own, so the file is held once, as bytes.
template <typename T> std::vector<TFileRecord<T>> readRecords(const QString& name, int fieldCount) {
    const QByteArray bytes = readFileBytes(name);
    std::vector<TFileRecord<T>> records;
    records.reserve(static_cast<size_t>(bytes.count('\n') + 1));
    qsizetype start = 0;
    int number = 0;
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n') {
            ++end;
        }
        const QString line = textFromUtf8(bytes.constData() + start, end - start);
        start = end + (end + 1 < size && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
        ++number;
        if (trimControl(line).isEmpty()) {
            continue;
        }
        const qsizetype fields = countFields(line, QLatin1Char('^'));
        if (fields != fieldCount) {
            lineError(name, number,
                      QCoreApplication::translate("TExchange", "%1 fields where %2 were expected.")
                          .arg(QString::number(fields), QString::number(fieldCount)));
        }
        TFileRecord<T>& read = records.emplace_back();
        read.line = number;
        try {
            read.record.ImportLine(line);
        } catch (const TError& e) {
            lineError(name, number, e.message());
        }
    }
    return records;
}

// Saves the records in file order; a record the database cannot take names its line.
template <typename T, typename Store>
void saveRecords(std::vector<TFileRecord<T>>& records, const QString& name, Store& store) {
    for (size_t i = 0; i < records.size(); ++i) {
        if (i % 2048 == 2047) {
            processPendingEvents();
        }
        try {
            store.Save(records[i].record);
        } catch (const TError& e) {
            lineError(name, records[i].line, e.message());
        }
    }
}

} // namespace

void ExportData(TStores& stores, const QString& prefix) {
    TExportFile cryptoFile(prefix + cryptoSuffix);
    TExportFile walletFile(prefix + walletSuffix);
    TExportFile movementFile(prefix + movementSuffix);
    QStringList lines;
    for (const auto& c : stores.cryptos.List()) {
        const char* const message = QT_TRANSLATE_NOOP(
            "TExchange", "Cannot export the coin %1: its text \"%2\" holds a \"^\" or a line "
                         "break, which the export files cannot carry.");
        const QString record = QString::number(c->crypto_id);
        checkExportable(c->crypto_name, message, record);
        checkExportable(c->crypto_short, message, record);
        c->ExportLine(lines);
    }
    cryptoFile.write(lines);
    lines.clear();
    for (const auto& w : stores.wallets.List()) {
        const char* const message = QT_TRANSLATE_NOOP(
            "TExchange", "Cannot export the wallet \"%1\": its text \"%2\" holds a \"^\" or a "
                         "line break, which the export files cannot carry.");
        const QString record = valueForMessage(w->wallet_pk);
        checkExportable(w->wallet_pk, message, record);
        checkExportable(w->wallet_name, message, record);
        w->ExportLine(lines);
    }
    walletFile.write(lines);
    stores.movements.ForEach([&movementFile](const TMovement& m) {
        const char* const message = QT_TRANSLATE_NOOP(
            "TExchange", "Cannot export the movement %1: its text \"%2\" holds a \"^\" or a "
                         "line break, which the export files cannot carry.");
        const QString record = QString::number(m.move_id);
        checkExportable(m.move_concept, message, record);
        checkExportable(m.move_wallet_input, message, record);
        checkExportable(m.move_wallet_output, message, record);
        QStringList line;
        m.ExportLine(line);
        movementFile.write(line);
    });
    // The tax view's settings travel in a fourth file.
    TExportFile taxFile(taxSettingsFileName(prefix));
    taxFile.write(loadTaxSettings(stores.connector).lines());
    // Nothing replaces the previous files until all of them are complete.
    cryptoFile.commit();
    walletFile.commit();
    movementFile.commit();
    taxFile.commit();
}

void ImportData(TStores& stores, const QString& prefix) {
    const QString cryptoFile = prefix + cryptoSuffix;
    const QString walletFile = prefix + walletSuffix;
    const QString movementFile = prefix + movementSuffix;
    auto cryptos = readRecords<TCrypto>(cryptoFile, 3);
    auto wallets = readRecords<TWallet>(walletFile, 4);
    auto movements = readRecords<TMovement>(movementFile, 16);
    // Without its file, the tax view's settings stay as they are.
    const std::optional<TTaxSettings> taxSettings = readTaxSettingsFile(prefix);

    TTransaction tx(stores.connector);
    stores.movements.DeleteAll();
    stores.wallets.DeleteAll();
    stores.cryptos.DeleteAll();
    saveRecords(cryptos, cryptoFile, stores.cryptos);
    saveRecords(wallets, walletFile, stores.wallets);
    saveRecords(movements, movementFile, stores.movements);
    if (taxSettings) {
        saveTaxSettings(stores.connector, *taxSettings);
    }
    tx.commit();
}
