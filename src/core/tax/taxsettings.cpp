#include "taxsettings.h"

#include "app/errors.h"
#include "app/format.h"
#include "storage/connector.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

const QString otherGainsKey = QStringLiteral("other_gains:");
const QString otherIncomeKey = QStringLiteral("other_income:");
const QString priorLossKey = QStringLiteral("prior_loss:");
const QString custodialKey = QStringLiteral("custodial:");
const QString priceKey = QStringLiteral("price:");
const QString walletCustodianKey = QStringLiteral("wallet_custodian:");
const QString custodianKey = QStringLiteral("custodian:");
const QString custodianTaxIdKey = QStringLiteral("custodian_tax_id:");
const QString custodianCountryKey = QStringLiteral("custodian_country:");
const QString custodianAddressKey = QStringLiteral("custodian_address:");
const QString m721FiledKey = QStringLiteral("m721_filed:");

QString money(double x) {
    return formatAmount(x);
}

// A key text must come back as the same field of the same line.
void checkText(const QString& text) {
    if (text.contains(QLatin1Char('^')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r'))) {
        throw TError(QCoreApplication::translate("TaxView", "The tax setting for \"%1\" cannot be kept: the "
                                                            "text holds a \"^\" or a line break.")
                         .arg(text));
    }
}

// A calendar year of four digits.
int parseYear(const QString& text) {
    if (text.size() != 4 || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })) {
        throw TConversionError(QCoreApplication::translate("TaxView", "\"%1\" is not a year").arg(text));
    }
    return text.toInt();
}

// The custodian's field a key names ("custodian_tax_id:NAME" and the like), with its prefix.
std::optional<std::pair<QString, QString TTaxCustodian::*>> custodianField(const QString& key) {
    for (const auto& [prefix, field] : {std::pair{&custodianTaxIdKey, &TTaxCustodian::taxId},
                                        std::pair{&custodianCountryKey, &TTaxCustodian::country},
                                        std::pair{&custodianAddressKey, &TTaxCustodian::address}}) {
        if (key.startsWith(*prefix) && key.size() > prefix->size()) {
            return std::pair{*prefix, field};
        }
    }
    return std::nullopt;
}

void apply(TTaxSettings& s, const QString& key, const QString& value) {
    const auto yearMoney = [&](const QString& prefix, std::map<int, double>& target) {
        target[parseYear(key.mid(prefix.size()))] = parseNumber(value);
    };
    if (key == QLatin1String("scope")) {
        const auto scope = parseScope(value);
        if (!scope) {
            throw TConversionError(
                QCoreApplication::translate("TaxView", "\"%1\" is not a scope").arg(value));
        }
        s.scope = *scope;
    } else if (key == QLatin1String("fees")) {
        const auto fees = parseFees(value);
        if (!fees) {
            throw TConversionError(
                QCoreApplication::translate("TaxView", "\"%1\" is not a fee treatment").arg(value));
        }
        s.fees = *fees;
    } else if (key.startsWith(otherGainsKey)) {
        yearMoney(otherGainsKey, s.otherGains);
    } else if (key.startsWith(otherIncomeKey)) {
        yearMoney(otherIncomeKey, s.otherIncome);
    } else if (key.startsWith(priorLossKey)) {
        yearMoney(priorLossKey, s.priorLoss);
    } else if (key.startsWith(m721FiledKey)) {
        yearMoney(m721FiledKey, s.m721Filed);
    } else if (key.startsWith(walletCustodianKey) && key.size() > walletCustodianKey.size()) {
        s.walletCustodian[key.mid(walletCustodianKey.size())] = value;
    } else if (key.startsWith(custodianKey) && key.size() > custodianKey.size()) {
        if (value != QLatin1String("yes")) {
            throw TConversionError(
                QCoreApplication::translate("TaxView", "\"%1\" is not \"yes\"").arg(value));
        }
        const QString name = key.mid(custodianKey.size());
        s.custodians[name].name = name;
    } else if (const auto field = custodianField(key)) {
        const QString name = key.mid(field->first.size());
        TTaxCustodian& c = s.custodians[name];
        c.name = name;
        c.*(field->second) = value;
    } else if (key.startsWith(custodialKey) && key.size() > custodialKey.size()) {
        if (value != QLatin1String("yes")) {
            throw TConversionError(
                QCoreApplication::translate("TaxView", "\"%1\" is not \"yes\"").arg(value));
        }
        s.custodial.insert(key.mid(custodialKey.size()));
    } else if (key.startsWith(priceKey) && key.size() > priceKey.size() + 5 &&
               key.at(priceKey.size() + 4) == QLatin1Char(':')) {
        s.prices[parseYear(key.mid(priceKey.size(), 4))][key.mid(priceKey.size() + 5)] = parseNumber(value);
    } else {
        throw TConversionError(QCoreApplication::translate("TaxView", "unknown setting \"%1\"").arg(key));
    }
}

// Every stored or exported setting as key and value.
std::vector<std::pair<QString, QString>> pairs(const TTaxSettings& s) {
    std::vector<std::pair<QString, QString>> out;
    out.emplace_back(QStringLiteral("scope"), scopeName(s.scope));
    out.emplace_back(QStringLiteral("fees"), feesName(s.fees));
    for (const auto& [prefix, amounts] :
         {std::pair{&otherGainsKey, &s.otherGains}, std::pair{&otherIncomeKey, &s.otherIncome},
          std::pair{&priorLossKey, &s.priorLoss}, std::pair{&m721FiledKey, &s.m721Filed}}) {
        for (const auto& [year, amount] : *amounts) {
            out.emplace_back(*prefix + QString::number(year), money(amount));
        }
    }
    for (const auto& [key, name] : s.walletCustodian) {
        checkText(key);
        checkText(name);
        out.emplace_back(walletCustodianKey + key, name);
    }
    for (const QString& key : s.custodial) {
        checkText(key);
        out.emplace_back(custodialKey + key, QStringLiteral("yes"));
    }
    for (const auto& [name, c] : s.custodians) {
        checkText(name);
        out.emplace_back(custodianKey + name, QStringLiteral("yes"));
        for (const auto& [prefix, text] :
             {std::pair{&custodianTaxIdKey, &c.taxId}, std::pair{&custodianCountryKey, &c.country},
              std::pair{&custodianAddressKey, &c.address}}) {
            if (!text->isEmpty()) {
                checkText(*text);
                out.emplace_back(*prefix + name, *text);
            }
        }
    }
    for (const auto& [year, bySymbol] : s.prices) {
        for (const auto& [symbol, price] : bySymbol) {
            checkText(symbol);
            out.emplace_back(priceKey + QString::number(year) + QLatin1Char(':') + symbol, money(price));
        }
    }
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.first.toUtf8() < b.first.toUtf8(); });
    return out;
}

} // namespace

QString scopeName(TTaxScope scope) {
    return scope == TTaxScope::Global ? QStringLiteral("global") : QStringLiteral("wallet");
}

QString feesName(TTaxFees fees) {
    return fees == TTaxFees::Leave ? QStringLiteral("leave") : QStringLiteral("dispose");
}

std::optional<TTaxScope> parseScope(const QString& name) {
    if (name == QLatin1String("global")) {
        return TTaxScope::Global;
    }
    if (name == QLatin1String("wallet")) {
        return TTaxScope::Wallet;
    }
    return std::nullopt;
}

std::optional<TTaxFees> parseFees(const QString& name) {
    if (name == QLatin1String("leave")) {
        return TTaxFees::Leave;
    }
    if (name == QLatin1String("dispose")) {
        return TTaxFees::Dispose;
    }
    return std::nullopt;
}

std::optional<double> TTaxSettings::price(int year, const QString& symbol) const {
    const auto y = prices.find(year);
    if (y == prices.end()) {
        return std::nullopt;
    }
    const auto p = y->second.find(symbol);
    return p == y->second.end() ? std::nullopt : std::optional<double>(p->second);
}

bool TTaxSettings::isCustodial(const QString& key) const {
    return custodial.count(key) != 0 || walletCustodian.count(key) != 0;
}

QString TTaxSettings::custodianOf(const QString& key) const {
    const auto found = walletCustodian.find(key);
    return found == walletCustodian.end() ? noCustodian : found->second;
}

void TTaxSettings::setCustodian(const QString& key, const QString& name) {
    if (name.isEmpty() || name == noCustodian) {
        walletCustodian.erase(key);
        custodial.insert(key);
    } else {
        custodial.erase(key);
        walletCustodian[key] = name;
    }
}

void TTaxSettings::unmarkCustodial(const QString& key) {
    custodial.erase(key);
    walletCustodian.erase(key);
}

std::optional<std::pair<int, double>> TTaxSettings::lastFiledBefore(int year) const {
    const auto after = m721Filed.lower_bound(year);
    if (after == m721Filed.begin()) {
        return std::nullopt;
    }
    const auto last = std::prev(after);
    return std::pair{last->first, last->second};
}

void TTaxSettings::check() const {
    for (const auto& [name, c] : custodians) {
        if (name.isEmpty() || name == noCustodian || name.trimmed() != name || c.name != name) {
            throw TError(QCoreApplication::translate(
                             "TaxView", "The custodian \"%1\" cannot be kept: a custodian's name is "
                                        "not empty, not \"-\" and has no blanks at its ends.")
                             .arg(valueForMessage(name)));
        }
    }
    for (const auto& [key, name] : walletCustodian) {
        if (custodians.count(name) == 0) {
            throw TError(QCoreApplication::translate("TaxView",
                                                     "The wallet \"%1\" names the custodian \"%2\", "
                                                     "which is not in the list of custodians.")
                             .arg(valueForMessage(key), valueForMessage(name)));
        }
    }
    for (const auto& [year, value] : m721Filed) {
        if (!(value >= 0)) {
            throw TError(
                QCoreApplication::translate(
                    "TaxView", "The Modelo 721 filed for %1 cannot declare %2: a value is 0 or more.")
                    .arg(QString::number(year), formatShownAmount(value)));
        }
    }
}

QStringList TTaxSettings::lines() const {
    check();
    QStringList out;
    for (const auto& [key, value] : pairs(*this)) {
        out << key + QLatin1Char('^') + value;
    }
    return out;
}

TTaxSettings TTaxSettings::fromLines(const QStringList& lines) {
    TTaxSettings s;
    int number = 0;
    for (const QString& line : lines) {
        ++number;
        if (trimControl(line).isEmpty()) {
            continue;
        }
        try {
            const qsizetype at = line.indexOf(QLatin1Char('^'));
            if (at < 0 || line.indexOf(QLatin1Char('^'), at + 1) >= 0) {
                throw TConversionError(QCoreApplication::translate("TaxView", "a line is \"key^value\""));
            }
            apply(s, line.left(at), line.mid(at + 1));
        } catch (const TError& e) {
            throw TError(QCoreApplication::translate("TaxView", "line %1: %2")
                             .arg(QString::number(number), e.message()));
        }
    }
    s.check();
    return s;
}

TTaxSettings loadTaxSettings(TDatabaseConnector& db) {
    TResultSet rs = db.openQuery(QStringLiteral("select tax_key, tax_value from taxsettings"));
    TTaxSettings s;
    for (; !rs.eof(); rs.next()) {
        const QString key = rs.field(0).asString();
        try {
            apply(s, key, rs.field(1).asString());
        } catch (const TError& e) {
            throw TDatabaseError(
                QCoreApplication::translate("TaxView", "The stored tax setting \"%1\" cannot be read: %2")
                    .arg(key, e.message()));
        }
    }
    try {
        s.check();
    } catch (const TError& e) {
        throw TDatabaseError(
            QCoreApplication::translate("TaxView", "The stored tax settings cannot be read: %1")
                .arg(e.message()));
    }
    return s;
}

void saveTaxSettings(TDatabaseConnector& db, const TTaxSettings& settings) {
    settings.check();
    const auto rows = pairs(settings);
    TTransaction tx(db);
    db.execSQL(QStringLiteral("delete from taxsettings"));
    for (const auto& [key, value] : rows) {
        db.execSQL(QStringLiteral("insert into taxsettings (tax_key, tax_value) values (?, ?)"),
                   {key, value});
    }
    tx.commit();
}

QString taxSettingsFileName(const QString& prefix) {
    return prefix + QStringLiteral("_tax.exp");
}

std::optional<TTaxSettings> readTaxSettingsFile(const QString& prefix) {
    const QString name = taxSettingsFileName(prefix);
    QFile file(name);
    if (!file.exists()) {
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw TFileError(
            QCoreApplication::translate("TaxView", "Cannot read \"%1\": %2").arg(name, file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    try {
        return TTaxSettings::fromLines(splitLines(QString::fromUtf8(bytes)));
    } catch (const TError& e) {
        throw TError(QStringLiteral("%1, %2").arg(name, e.message()));
    }
}
