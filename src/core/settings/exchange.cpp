#include "exchange.h"

#include "app/errors.h"
#include "app/format.h"
#include "app/services.h"
#include "tax/taxsettings.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

const QString cryptoSuffix = QStringLiteral("_cryp.exp");
const QString walletSuffix = QStringLiteral("_wall.exp");
const QString movementSuffix = QStringLiteral("_movs.exp");

// A text that holds the field separator or a line end would come back as other fields or
// other lines: such a record cannot be exported safely.
void checkExportable(const QString& text, const QString& record) {
    if (text.contains(QLatin1Char('^')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r'))) {
        throw TError(
            QStringLiteral("Cannot export %1: its text \"%2\" holds a \"^\" or a line break, which the "
                           "export files cannot carry.")
                .arg(record, text));
    }
}

// One export file, written to a temporary file and put in place only by commit().
class TExportFile {
public:
    explicit TExportFile(const QString& name) : file_(name) {
        if (!file_.open(QIODevice::WriteOnly)) {
            fail();
        }
    }
    // Appends the lines, each ended by CR LF.
    void write(const QStringList& lines) {
        for (const QString& line : lines) {
            const QByteArray bytes = line.toUtf8() + "\r\n";
            if (file_.write(bytes) != bytes.size()) {
                fail();
            }
        }
    }
    void commit() {
        if (!file_.commit()) {
            fail();
        }
    }

private:
    [[noreturn]] void fail() {
        throw TFileError(
            QStringLiteral("Cannot write \"%1\": %2").arg(file_.fileName(), file_.errorString()));
    }
    QSaveFile file_;
};

QByteArray readFileBytes(const QString& name) {
    QFile file(name);
    if (!file.exists()) {
        throw TFileError(QStringLiteral("Cannot import: the file \"%1\" does not exist.").arg(name));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw TFileError(QStringLiteral("Cannot read \"%1\": %2").arg(name, file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    return bytes;
}

// Reads every non-blank line of a file into a record; a line with the wrong number of
// fields or a value that does not parse names the file and the line. Lines end with CR LF,
// LF or CR; each is decoded on its own, so the file is held once, as bytes.
template <typename T> std::vector<T> readRecords(const QString& name, int fieldCount) {
    const QByteArray bytes = readFileBytes(name);
    std::vector<T> records;
    records.reserve(static_cast<size_t>(bytes.count('\n') + 1));
    qsizetype start = 0;
    int number = 0;
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n') {
            ++end;
        }
        const QString line = QString::fromUtf8(bytes.constData() + start, end - start);
        start = end + (end + 1 < size && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
        ++number;
        if (trimControl(line).isEmpty()) {
            continue;
        }
        const auto fields = splitFields(line, QLatin1Char('^')).size();
        if (fields != fieldCount) {
            throw TError(QStringLiteral("%1, line %2: %3 fields where %4 were expected.")
                             .arg(name)
                             .arg(number)
                             .arg(fields)
                             .arg(fieldCount));
        }
        T record;
        try {
            record.ImportLine(line);
        } catch (const TError& e) {
            throw TError(QStringLiteral("%1, line %2: %3").arg(name).arg(number).arg(e.message()));
        }
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace

void ExportData(const QString& prefix) {
    TExportFile cryptoFile(prefix + cryptoSuffix);
    TExportFile walletFile(prefix + walletSuffix);
    TExportFile movementFile(prefix + movementSuffix);
    QStringList lines;
    for (const auto& c : cryptoController->List()) {
        const QString record = QStringLiteral("the coin %1").arg(c->crypto_id);
        checkExportable(c->crypto_name, record);
        checkExportable(c->crypto_short, record);
        c->ExportLine(lines);
    }
    cryptoFile.write(lines);
    lines.clear();
    for (const auto& w : walletController->List()) {
        const QString record = QStringLiteral("the wallet \"%1\"").arg(w->wallet_pk);
        checkExportable(w->wallet_pk, record);
        checkExportable(w->wallet_name, record);
        w->ExportLine(lines);
    }
    walletFile.write(lines);
    movementsController->ForEach([&movementFile](const TMovement& m) {
        const QString record = QStringLiteral("the movement %1").arg(m.move_id);
        checkExportable(m.move_concept, record);
        checkExportable(m.move_wallet_input, record);
        checkExportable(m.move_wallet_output, record);
        QStringList line;
        m.ExportLine(line);
        movementFile.write(line);
    });
    // The tax view's settings travel in a fourth file.
    TExportFile taxFile(taxSettingsFileName(prefix));
    taxFile.write(loadTaxSettings().lines());
    // Nothing replaces the previous files until all three are complete.
    cryptoFile.commit();
    walletFile.commit();
    movementFile.commit();
    taxFile.commit();
}

void ImportData(const QString& prefix) {
    std::vector<TCrypto> cryptos = readRecords<TCrypto>(prefix + cryptoSuffix, 3);
    std::vector<TWallet> wallets = readRecords<TWallet>(prefix + walletSuffix, 4);
    std::vector<TMovement> movements = readRecords<TMovement>(prefix + movementSuffix, 16);
    // Without its file, the tax view's settings stay as they are.
    const std::optional<TTaxSettings> taxSettings = readTaxSettingsFile(prefix);

    TTransaction tx(connector());
    movementsController->DeleteAll();
    walletController->DeleteAll();
    cryptoController->DeleteAll();
    for (TCrypto& c : cryptos) {
        c.Save();
    }
    for (TWallet& w : wallets) {
        w.Save();
    }
    for (size_t i = 0; i < movements.size(); ++i) {
        if (i % 2048 == 0) {
            processPendingEvents();
        }
        movements[i].Save();
    }
    if (taxSettings) {
        saveTaxSettings(*taxSettings);
    }
    tx.commit();
}
