#include "app/RegisterList.h"

#include <QRegularExpression>
#include <memory>

#include "dbaccess/Connection.h"
#include "dbaccess/Dataset.h"

namespace zomi {

QStringList RegisterQueryLines() {
    return {QStringLiteral("SELECT * FROM vw_zomi"), QStringLiteral("WHERE zomi>0"),
            QStringLiteral("ORDER BY sorszamstr;")};
}

QStringList TotalsQueryLines() {
    return {QStringLiteral("SELECT * FROM vw_ossz"), QStringLiteral("WHERE statusz > 0"),
            QStringLiteral("ORDER BY 1;")};
}

const QStringList& RegisterColumns() {
    static const QStringList columns{
        QStringLiteral("sorszamstr"),     QStringLiteral("datum"),       QStringLiteral("ido"),
        QStringLiteral("kiad_datum"),     QStringLiteral("hatar_datum"), QStringLiteral("cim"),
        QStringLiteral("vallalkozo_nev"), QStringLiteral("statusz_nev")};
    return columns;
}

const QString& RegisterSearchFields() {
    static const QString fields = QStringLiteral("sorszamstr;cim;vallalkozo_nev;statusz_nev");
    return fields;
}

void LabelRegisterFields(dbaccess::Dataset& list) {
    const std::pair<const char*, const char*> labels[] = {{"sorszamstr", "Sorszám"},
                                                          {"datum", "Dátum"},
                                                          {"ido", "Idő"},
                                                          {"kiad_datum", "Kiadva"},
                                                          {"hatar_datum", "Határidő"},
                                                          {"ktgh", "Költséghely"},
                                                          {"cim", "Cím"},
                                                          {"vallalkozo_nev", "Vállalkozó"},
                                                          {"alairas_nev", "Aláírás"},
                                                          {"statusz_nev", "Státusz"},
                                                          {"zomi", "Kód"}};
    for (const auto& [field, text] : labels) {
        const int i = list.fieldIndex(QString::fromLatin1(field));
        if (i >= 0) list.field(i).label = QString::fromUtf8(text);
    }
}

double RegisterColumnShare(const QString& field) {
    return field == QLatin1String("cim") || field == QLatin1String("vallalkozo_nev") ? 0.2 : 0.1;
}

QString YearCondition(int year) {
    // Day and month 00 are dates of the year too ("2024-00-00"), for YEAR() as well.
    const auto start = [](int y) {
        return QStringLiteral("'%1-00-00'").arg(y, 4, 10, QLatin1Char('0'));
    };
    return QStringLiteral("(datum >= %1 AND datum < %2)").arg(start(year), start(year + 1));
}

namespace {

constexpr int kAllYears = -1;
constexpr int kNotATab = -2;

// The year of a year tab's condition, kAllYears, or kNotATab for any other.
int YearOfCondition(const QString& condition) {
    if (condition == QLatin1String("(1=1)")) return kAllYears;
    static const QRegularExpression yearTab(
        QStringLiteral("^\\(datum >= '(\\d{4})-00-00' AND datum < '(\\d{4})-00-00'\\)$"));
    const QRegularExpressionMatch m = yearTab.match(condition);
    if (!m.hasMatch() || m.captured(2).toInt() != m.captured(1).toInt() + 1) return kNotATab;
    return m.captured(1).toInt();
}

// A column of the list that is the name of a master-data row, with the
// work order's key to it; each table's key has the table's name.
struct NameColumn {
    const char* field;
    const char* table;
};

const NameColumn* NameColumnOf(const QString& field) {
    static const NameColumn columns[] = {{"cim", "ktgh"},
                                         {"vallalkozo_nev", "vallalkozo"},
                                         {"alairas_nev", "alairas"},
                                         {"statusz_nev", "statusz"}};
    for (const NameColumn& column : columns)
        if (field == QLatin1String(column.field)) return &column;
    return nullptr;
}

// The screenful's rows by the number, from the index on (ev, sorszam).
QString FirstByNumber(const QString& condition, int year) {
    // The year's rows lie together in the index: a range, not a scan.
    const QString inYear =
        year != kAllYears ? QStringLiteral(" AND ev = ") + QString::number(year) : QString();
    return QStringLiteral("SELECT zomi FROM zomi WHERE %1%2 ORDER BY ev, sorszam LIMIT %3")
        .arg(condition, inYear)
        .arg(dbaccess::ListFetcher::kFirstBlockRows);
}

// The screenful's rows by a name: the keys the work orders use, from their
// index without reading the rows (a few thousand over a million orders),
// each with its name and sorted by it, then the work orders of the first
// names through the same index until a screenful is found (for a year of a
// few rows the server reads that year's rows by their date instead). Keys
// that name no row, and work orders without a key, have no name and come
// first, as in the list. The inner LIMIT keeps the sorted names a table of
// their own, which the server would otherwise join to every work order
// before sorting.
QString FirstByName(const QString& condition, const NameColumn& column) {
    return QStringLiteral(
               "SELECT z.zomi FROM (SELECT d.k, m.%1 AS n FROM (SELECT DISTINCT %2 AS k FROM "
               "zomi) d LEFT JOIN %2 m ON m.%2 = d.k ORDER BY n LIMIT 18446744073709551615) e "
               "JOIN zomi z ON z.%2 <=> e.k WHERE %3 ORDER BY e.n LIMIT %4")
        .arg(QLatin1String(column.field), QLatin1String(column.table), condition)
        .arg(dbaccess::ListFetcher::kFirstBlockRows);
}

// The screenful's rows of a year by a column of the index on (ev, column).
QString FirstInYearBy(const QString& condition, int year, const QString& field) {
    return QStringLiteral("SELECT zomi FROM zomi WHERE %1 AND ev = %2 ORDER BY %3 LIMIT %4")
        .arg(condition, QString::number(year), field)
        .arg(dbaccess::ListFetcher::kFirstBlockRows);
}

// The same over all years: the first screenful of each year, and of the
// undated work orders, from that index, and the first of them all.
QString FirstOfYearsBy(const QString& field, const QList<int>& years) {
    const int rows = dbaccess::ListFetcher::kFirstBlockRows;
    const QString each =
        QStringLiteral("(SELECT zomi, %1 FROM zomi WHERE %2 ORDER BY %1 LIMIT %3)");
    QStringList parts;
    for (const int year : years)
        parts << each.arg(field, QStringLiteral("ev = ") + QString::number(year)).arg(rows);
    parts << each.arg(field, QStringLiteral("ev IS NULL")).arg(rows);
    return QStringLiteral("SELECT zomi FROM (%1) u ORDER BY %2 LIMIT %3")
        .arg(parts.join(QStringLiteral(" UNION ALL ")), field)
        .arg(rows);
}

}  // namespace

QString RegisterFirstScreenfulSql(const QString& condition, const QString& sortField,
                                  const QStringList& yearOrdered, const QList<int>& years) {
    const int year = YearOfCondition(condition);
    if (year == kNotATab) return QString();
    QString keys;
    if (sortField == QLatin1String("sorszamstr")) {
        keys = FirstByNumber(condition, year);
    } else if (const NameColumn* column = NameColumnOf(sortField)) {
        keys = FirstByName(condition, *column);
    } else if (yearOrdered.contains(sortField)) {
        keys = year == kAllYears ? FirstOfYearsBy(sortField, years)
                                 : FirstInYearBy(condition, year, sortField);
    } else {
        return QString();
    }
    // The screenful's rows, then in the list's own order.
    return QStringLiteral("SELECT v.* FROM (%1) f JOIN vw_zomi v ON v.zomi = f.zomi ORDER BY v.%2;")
        .arg(keys, sortField);
}

dbaccess::LiveList::FirstScreenfulSql RegisterFirstScreenful(dbaccess::Connection* connection) {
    struct Known {
        QString database;
        bool hasYear = false;
        QStringList yearOrdered;
    };
    auto known = std::make_shared<Known>();
    const auto text = [](const dbaccess::RowRef& row, size_t column) {
        return QString::fromLatin1(row.cell(column), static_cast<qsizetype>(row.length(column)));
    };
    return [connection, known, text](const QString& condition, const QString& sortField) {
        const dbaccess::ConnectionParams& p = connection->params();
        const QString database =
            p.host + QLatin1Char(':') + QString::number(p.port) + QLatin1Char('/') + p.database;
        if (known->database != database) {
            // Whether the work orders have the year column, and the columns
            // that follow it in an index, in one round trip.
            const dbaccess::ResultSetPtr found = connection->query(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                "DATABASE() AND TABLE_NAME = 'zomi' AND COLUMN_NAME = 'ev'), (SELECT "
                "GROUP_CONCAT(b.COLUMN_NAME) FROM information_schema.STATISTICS a JOIN "
                "information_schema.STATISTICS b ON b.TABLE_SCHEMA = a.TABLE_SCHEMA AND "
                "b.TABLE_NAME = a.TABLE_NAME AND b.INDEX_NAME = a.INDEX_NAME AND b.SEQ_IN_INDEX "
                "= 2 WHERE a.TABLE_SCHEMA = DATABASE() AND a.TABLE_NAME = 'zomi' AND "
                "a.SEQ_IN_INDEX = 1 AND a.COLUMN_NAME = 'ev');"));
            const dbaccess::RowRef row = found->row(0);
            known->hasYear = text(row, 0) != QLatin1String("0");
            known->yearOrdered =
                row.isNull(1) ? QStringList() : text(row, 1).split(QLatin1Char(','));
            known->database = database;
        }
        if (!known->hasYear) return QString();
        QList<int> years;
        if (condition == QLatin1String("(1=1)") && known->yearOrdered.contains(sortField)) {
            // A few values, read from the index without the rows.
            const dbaccess::ResultSetPtr found = connection->query(
                QStringLiteral("SELECT DISTINCT ev FROM zomi WHERE ev IS NOT NULL;"));
            for (int r = 0; r < found->rowCount(); ++r) years << text(found->row(r), 0).toInt();
        }
        return RegisterFirstScreenfulSql(condition, sortField, known->yearOrdered, years);
    };
}

QString YearTabsSql() {
    // The years of each distinct date, not of each row: the index on datum
    // hands out its distinct dates without reading the rows, a few
    // thousand over a million work orders (36 ms where YEAR(datum) over
    // every row took 300).
    return QStringLiteral(
        "SELECT DISTINCT y FROM (SELECT YEAR(datum) AS y FROM zomi GROUP BY datum) d WHERE y <> "
        "YEAR(CURDATE()) UNION ALL SELECT YEAR(CURDATE()) ORDER BY 1 DESC;");
}

QColor StatusClassColour(int szin) {
    switch (szin) {
        case 2:
            return QColor(196, 224, 255);
        case 3:
            return QColor(255, 210, 255);
        case 4:
            return QColor(193, 255, 224);
        case 5:
            return QColor(255, 221, 221);
        case 6:
            return QColor(255, 255, 185);
        case 7:
            return QColor(233, 233, 233);
        default:
            return QColor();
    }
}

}  // namespace zomi
