#include "replayhelpers.h"

#include "app/format.h"

namespace {

QString raw(const TField& f) {
    switch (f.kind()) {
    case TField::Kind::Null:
        return QStringLiteral("NULL");
    case TField::Kind::Integer:
        return QStringLiteral("i") + QString::number(f.asInteger());
    case TField::Kind::Float:
        return QStringLiteral("r") + QString::number(f.asFloat(), 'g', 17);
    case TField::Kind::Text:
        return QStringLiteral("'") + f.asString() + QLatin1Char('\'');
    }
    return {};
}

QStringList dump(TStores& stores, const QString& sql) {
    TResultSet rs = stores.connector.openQuery(sql);
    QStringList rows;
    for (; !rs.eof(); rs.next()) {
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c) {
            cells << raw(rs.field(c));
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

QStringList derivedRows(TStores& stores) {
    // expressions carry no declared type, so values come back as stored
    QStringList rows = dump(
        stores, QStringLiteral(
                    "select hist_pk || '', hist_id + 0, hist_datetime + 0, hist_description || '', "
                    "hist_concept || '', "
                    "hist_import + 0, hist_importvalue + 0, hist_importbuyfee + 0, hist_importshellfee + 0, "
                    "hist_shellprice + 0, hist_balance + 0, hist_value + 0, hist_moveid + 0, hist_profit + 0 "
                    "from walletshistory order by hist_pk, hist_id"));
    rows << QStringLiteral("--");
    rows << dump(stores, QStringLiteral("select fifo_pk || '', fifo_id + 0, fifo_amount + 0, fifo_value + 0, "
                                        "fifo_buyfee + 0 from fifowallet order by fifo_pk, fifo_id"));
    return rows;
}

QString describeDerived(TStores& stores) {
    QString out;
    TResultSet h =
        stores.connector.openQuery(QStringLiteral("select * from walletshistory order by hist_pk, hist_id"));
    for (; !h.eof(); h.next()) {
        auto n = [&](const char* c) { return formatAmount(h.fieldByName(QString::fromLatin1(c)).asFloat()); };
        out += QStringLiteral("history %1 #%2 move %3: %4\n    import %5 value %6 buyfee %7 shellfee %8 "
                              "shellprice %9 balance %10 bookvalue %11 profit %12\n")
                   .arg(h.fieldByName(QStringLiteral("hist_pk")).asString())
                   .arg(h.fieldByName(QStringLiteral("hist_id")).asInteger())
                   .arg(h.fieldByName(QStringLiteral("hist_moveid")).asInteger())
                   .arg(h.fieldByName(QStringLiteral("hist_description")).asString(), n("hist_import"),
                        n("hist_importvalue"), n("hist_importbuyfee"), n("hist_importshellfee"),
                        n("hist_shellprice"), n("hist_balance"), n("hist_value"), n("hist_profit"));
    }
    TResultSet l =
        stores.connector.openQuery(QStringLiteral("select * from fifowallet order by fifo_pk, fifo_id"));
    for (; !l.eof(); l.next()) {
        out += QStringLiteral("lot %1 #%2: amount %3 value %4 buyfee %5\n")
                   .arg(l.fieldByName(QStringLiteral("fifo_pk")).asString())
                   .arg(l.fieldByName(QStringLiteral("fifo_id")).asInteger())
                   .arg(formatAmount(l.fieldByName(QStringLiteral("fifo_amount")).asFloat()),
                        formatAmount(l.fieldByName(QStringLiteral("fifo_value")).asFloat()),
                        formatAmount(l.fieldByName(QStringLiteral("fifo_buyfee")).asFloat()));
    }
    return out;
}
