// hy3tool gtfs and the import dialog: a feed's tables turned into a fare data
// file, announcements, readings and a timetable (Fares v1 and v2, either
// layout of translations.txt, routes_jp.txt).
// An input that starts as a zip file is read as one; any other input is a feed
// of members, each begun by a line "@@ <name>".
#include <zip.h>

#include <QBuffer>
#include <QDir>
#include <map>

#include "FuzzEntries.h"
#include "Gtfs.h"
#include "GtfsFeed.h"
#include "Hy3Csv.h"

namespace FuzzEntries {

namespace {
// Lets a feed given as plain text go through the same GtfsFeed interface as a zip file, so
// convertEach needs no second path.
class MemoryFeed : public GtfsFeed {
  public:
    explicit MemoryFeed(std::map<QString, QByteArray> members) : members_(std::move(members)) {}
    // Names match whatever their case; of two that differ only in case, the first in map order
    // wins. A missing member gives null and leaves the error text untouched. Each call hands out a
    // new buffer, so a table can be read again from its start.
    std::unique_ptr<QIODevice> member(const QString& name, QString*) override {
        for (const auto& [n, bytes] : members_) {
            if (n.compare(name, Qt::CaseInsensitive) != 0) continue;
            auto buffer = std::make_unique<QBuffer>();
            // The data goes in before open, since QBuffer ignores setData once it is open.
            buffer->setData(bytes);
            buffer->open(QIODevice::ReadOnly);
            return buffer;
        }
        return nullptr;
    }

  private:
    std::map<QString, QByteArray> members_;
};

constexpr char kMemberMark[] = "@@ ";

// Cuts the input at each mark that begins a line. Text before the first mark is dropped, and a
// name that occurs twice keeps its last content.
std::map<QString, QByteArray> splitMembers(const QByteArray& bytes) {
    std::map<QString, QByteArray> members;
    // The added line end lets a mark at the very start of the input match like any other.
    const QByteArray text = '\n' + bytes;
    const QByteArray mark = QByteArray("\n") + kMemberMark;
    qsizetype at = text.indexOf(mark);
    while (at >= 0) {
        const qsizetype nameStart = at + mark.size();
        const qsizetype nameEnd = text.indexOf('\n', nameStart);
        // A last name without a line end has no content and is left out.
        if (nameEnd < 0) break;
        // The search starts at the line end of the name itself, so a mark on the very next line is
        // found and the member is empty.
        const qsizetype next = text.indexOf(mark, nameEnd);
        // The content keeps the line end before the next mark: for "@@ a.txt", "x", "@@ b.txt",
        // nameEnd is 9 and next is 11, so two bytes from 10 give "x" and its line end.
        members[QString::fromUtf8(text.mid(nameStart, nameEnd - nameStart))] =
            text.mid(nameEnd + 1, next < 0 ? -1 : next - nameEnd);
        at = next;
    }
    return members;
}

void convertEach(GtfsFeed& feed) {
    const Gtfs::Listing listing = Gtfs::listRoutes(feed);
    // The text is thrown away; the call is made only to run the code on these routes.
    Gtfs::listingText(listing.routes);
    // A few routes are enough to reach every path; a feed may hold thousands.
    for (size_t k = 0; k < listing.routes.size() && k < 4; ++k) {
        const Gtfs::TripListing trips = Gtfs::listTrips(feed, listing.routes[k].id);
        require(trips.error.isEmpty() || trips.trips.empty(), "a failed listing gives no trips");
        const Gtfs::Conversion c = Gtfs::convertRoute(feed, listing.routes[k].id);
        require(c.error.isEmpty() || c.records.empty(), "a failed conversion gives no records");
        // A refused route is an accepted outcome, so the checks on sizes below apply only to a
        // conversion that succeeded.
        if (!c.error.isEmpty()) continue;
        require(c.readings.size() == c.records.size() && c.times.size() == c.records.size(),
                "a reading and times for every stop");
        require(c.icRecords.empty() || c.icRecords.size() == c.records.size(),
                "IC fares for every stop or none");
        Gtfs::timetableFile(c);
        Gtfs::mergedReadings(c.tape, c);
    }
}

// The demo route as a feed: one trip through its stops, each stop its own fare
// zone, a fare rule for every pair with a fare.
std::map<QString, QByteArray> demoFeed(const std::vector<StopRecord>& route) {
    QByteArray stops = "stop_id,stop_name,stop_lat,stop_lon,zone_id\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    QByteArray fares = "fare_id,price,currency_type,payment_method,transfers\n";
    QByteArray rules = "fare_id,route_id,origin_id,destination_id\n";
    // Used as a sorted set: a price shared by many pairs of stops gets one fare.
    std::map<int, bool> prices;
    for (size_t j = 0; j < route.size(); ++j) {
        const QByteArray id = "S" + QByteArray::number(qulonglong(j + 1));
        stops += id + ",\"" + route[j].stopName.toUtf8().replace('"', "\"\"") + "\",35.0,139.0," +
                 id + "\n";
        const QByteArray at = QByteArray::number(qulonglong(10 + j / 60)) + ":" +
                              QByteArray::number(qulonglong(10 + j % 50)) + ":00";
        times +=
            "T1," + at + "," + at + "," + id + "," + QByteArray::number(qulonglong(j + 1)) + "\n";
        // values[i] of stop j is the fare from the earlier stop i, and kDataCount bounds the
        // array. With j = 2, i = 0 and a price of 180 the rule reads F180,R12,S1,S3.
        for (size_t i = 0; i < j && i < size_t(StopRecord::kDataCount); ++i) {
            const int price = route[j].values[i];
            if (price <= 0) continue;
            prices[price] = true;
            rules += "F" + QByteArray::number(price) + ",R12,S" +
                     QByteArray::number(qulonglong(i + 1)) + "," + id + "\n";
        }
    }
    for (const auto& [price, used] : prices)
        fares += "F" + QByteArray::number(price) + "," + QByteArray::number(price) + ",JPY,0,0\n";
    // Needs at least one stop, because route.front() names the translated stop. Of the two
    // translations one finds its stop by record_id, the other by field_value.
    return {{"stops.txt", stops},
            {"agency.txt", "agency_id,agency_name\nA,デモ交通\n"},
            {"routes.txt",
             "route_id,agency_id,route_short_name,route_long_name,route_type\n"
             "R12,A,12,,3\n"},
            {"routes_jp.txt",
             "route_id,route_update_date,origin_stop,via_stop,destination_stop\n"
             "R12,20240401,始点,経由地,終点\n"},
            {"trips.txt",
             "route_id,service_id,trip_id,trip_headsign,direction_id\nR12,WD,T1,終点行,0\n"},
            {"stop_times.txt", times},
            {"fare_attributes.txt", fares},
            {"fare_rules.txt", rules},
            {"translations.txt",
             "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
             "stops,stop_name,ja-Hrkt,よみ,S1,,\nstops,stop_name,en,Name,,," +
                 route.front().stopName.toUtf8().replace('"', "") + "\n"}};
}

// The same route with Fares v2 (a cash and an IC product a price) and the
// older layout of translations.txt.
std::map<QString, QByteArray> demoFeedV2(const std::vector<StopRecord>& route) {
    // Starts from the first feed and replaces only the fares and the translations, so stops, trips
    // and times are the same in both.
    std::map<QString, QByteArray> feed = demoFeed(route);
    QByteArray areas = "area_id,stop_id\n",
               legs = "leg_group_id,from_area_id,to_area_id,fare_product_id\n";
    QByteArray products = "fare_product_id,fare_media_id,amount,currency\n";
    std::map<int, bool> prices;
    for (size_t j = 0; j < route.size(); ++j) {
        const QByteArray id = "S" + QByteArray::number(qulonglong(j + 1));
        areas += "A" + id + "," + id + "\n";
        for (size_t i = 0; i < j && i < size_t(StopRecord::kDataCount); ++i) {
            const int price = route[j].values[i];
            if (price <= 0) continue;
            prices[price] = true;
            // An area is its stop's id with an A before it, so the pair S1 to S3 at 180 becomes
            // L,AS1,AS3,P180.
            legs += "L,AS" + QByteArray::number(qulonglong(i + 1)) + ",A" + id + ",P" +
                    QByteArray::number(price) + "\n";
        }
    }
    // Both products of a price share one id and differ by medium: 180 gives P180 at 180 for cash
    // and P180 at 179 for ic, so the two fares can be told apart.
    for (const auto& [price, used] : prices)
        products += "P" + QByteArray::number(price) + ",cash," + QByteArray::number(price) +
                    ",JPY\nP" + QByteArray::number(price) + ",ic," + QByteArray::number(price - 1) +
                    ",JPY\n";
    // The v1 tables go, so that the fares can come only from the v2 ones.
    feed.erase("fare_attributes.txt");
    feed.erase("fare_rules.txt");
    feed["stop_areas.txt"] = areas;
    feed["fare_leg_rules.txt"] = legs;
    feed["fare_products.txt"] = products;
    feed["fare_media.txt"] =
        "fare_media_id,fare_media_name,fare_media_type\ncash,現金,0\nic,IC,2\n";
    feed["translations.txt"] = "trans_id,lang,translation\n" +
                               route.front().stopName.toUtf8().replace('"', "") + ",ja-Hrkt,よみ\n";
    return feed;
}

// Builds the archive in memory through libzip, with no scratch file. An archive that cannot be
// opened gives an empty array.
QByteArray zipped(const std::map<QString, QByteArray>& members) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    QByteArray out;
    if (archive) {
        // The archive owns target once opened and zip_close releases it; this extra reference
        // keeps the finished bytes readable afterwards.
        zip_source_keep(target);
        for (const auto& [name, bytes] : members) {
            // The last argument 0 means libzip neither copies nor frees the bytes, so members must
            // stay alive until zip_close has read them.
            zip_source_t* s =
                zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
            // An added source belongs to the archive; only one that was not added is freed here.
            if (!s || zip_file_add(archive, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0)
                zip_source_free(s);
        }
        // The members are compressed and written during zip_close, so the size and the bytes can
        // be read only after it.
        if (zip_close(archive) == 0 && zip_source_open(target) == 0) {
            zip_source_seek(target, 0, SEEK_END);
            out.resize(qsizetype(zip_source_tell(target)));
            zip_source_seek(target, 0, SEEK_SET);
            zip_source_read(target, out.data(), zip_uint64_t(out.size()));
            zip_source_close(target);
        } else {
            zip_discard(archive);
        }
        zip_source_free(target);
    } else if (target) {
        // A failed open does not take over the source, so it is still ours to free.
        zip_source_free(target);
    }
    zip_error_fini(&error);
    return out;
}
}  // namespace

void runGtfs(QByteArrayView bytes) {
    const QByteArray data = bytes.toByteArray();
    if (data.startsWith("PK")) {
        QString error;
        const std::unique_ptr<GtfsFeed> feed = GtfsFeed::fromZipData(data, &error);
        require(static_cast<bool>(feed) == error.isEmpty(), "a feed or a reason");
        if (feed) convertEach(*feed);
        return;
    }
    MemoryFeed feed(splitMembers(data));
    convertEach(feed);
}

// Each usable demo file gives four seeds: both fare versions, each as marked text and as a zip.
std::vector<QByteArray> seedsGtfs(const QString& sourceDir) {
    std::vector<QByteArray> seeds;
    const QDir demo(sourceDir + QStringLiteral("/data/demo"));
    for (const QString& csv : demo.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        const Hy3Csv::ImportResult r = Hy3Csv::importCsv(readFile(demo.filePath(csv)));
        // With fewer than two stops there is no pair to carry a fare.
        if (!r.error.isEmpty() || r.records.size() < 2) continue;
        for (const auto& feed : {demoFeed(r.records), demoFeedV2(r.records)}) {
            QByteArray members;
            // Every table ends in a line end, so the next mark begins a line and splitMembers
            // finds it.
            for (const auto& [name, content] : feed)
                members += kMemberMark + name.toUtf8() + '\n' + content;
            seeds.push_back(members);
            seeds.push_back(zipped(feed));
        }
    }
    return seeds;
}

}  // namespace FuzzEntries
