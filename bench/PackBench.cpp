// Archive opens, lookups and loads against a plain file read of the same bytes.
// Run by hand: pack_bench [benchmark options]. A summary of medians and
// ratios follows Google Benchmark's own table; its pairs are measured in
// alternation, so a busy machine slows both sides alike.

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "tools/packdat/PackWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

// Builds temporary archives with WritePack, then times entry lookups, entry loads, archive opens
// and closes, each against a plain read of the same bytes or a plain list and hash. Google
// Benchmark runs the BM_ functions first. The summary after them samples each pair in alternation
// through MedianPair and prints medians, ratios and targets. Archive() makes one archive of 10,000
// small entries plus the big ones; OpenArchive(count) makes small-entry-only archives, cached per
// count. Opens and closes elsewhere change the process's open archive, so Archive() calls Use() on
// every call to reopen its own when needed.
constexpr int EntryCount = 10000;
// The directory's offset is read from the header's bytes 7 to 14, little-endian; the set-up counts
// entry offsets from the header's end, each entry's bytes following the previous one's.
constexpr qint64 HeaderSize = 15;
constexpr int OpenCounts[] = {1000, 10000, 100000};

struct TBigEntry {
    const char* Name;
    qint64 Size;
    quint8 Flag;
    double Target;     // the ratio to a plain read it must stay within
    // Only the archive built with big entries sets this: HeaderSize plus all bytes before it. With
    // 10,000 small entries of 100 bytes, big4k lies at 15 + 1,000,000 = 1,000,015 and big4m at
    // 1,004,111.
    qint64 Offset = 0; // in the archive file, found at set-up
};

// Left non-const so the set-up can fill in Offset. Entries with Flag 1 are held scrambled:
// PrintLoads expects TPack to give the file's bytes XORed with PackScrambleByte.
TBigEntry BigEntries[] = {
    {"data\\big4k.bin", 4 * 1024, 0, 1.5},
    {"data\\big4m.bin", 4 * 1024 * 1024, 0, 1.5},
    {"data\\scrambled4k.bin", 4 * 1024, 1, 1.5},
    {"data\\scrambled4m.bin", 4 * 1024 * 1024, 1, 1.2},
};

// Zero-padded to six digits, so every name has one length: 42 gives "texts\entry_000042.txt".
QString EntryName(int i) {
    return QStringLiteral("texts\\entry_%1.txt").arg(i, 6, 10, QLatin1Char('0'));
}

// Static, so the archives it holds stay until the process exits.
QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

[[noreturn]] void SetUpFailed(const QString& what) {
    std::fprintf(stderr, "cannot set up the archive: %s\n", qPrintable(what));
    std::exit(1);
}

// An archive of count small entries, with the big ones after them when asked.
class TBenchArchive {
public:
    // The file name carries the count and "big", e.g. "interface10000big.dat", so archives of
    // other shapes never share a file.
    TBenchArchive(int count, bool withBig)
        : m_path(Folder().filePath(
              QStringLiteral("interface%1%2.dat").arg(count).arg(withBig ? "big" : ""))) {
        QList<TPackEntry> entries;
        qint64 offset = HeaderSize;
        for (int i = 0; i < count; ++i) {
            entries << TPackEntry{EntryName(i), QByteArray(100, char('a' + i % 26)), 0};
            offset += 100;
        }
        if (withBig) {
            for (TBigEntry& big : BigEntries) {
                // A repeating byte pattern rather than a single value, so a load that returns
                // wrong bytes shows in PrintLoads' comparison.
                QByteArray bytes(big.Size, Qt::Uninitialized);
                for (qint64 i = 0; i < big.Size; ++i)
                    bytes[i] = char(i * 7 + 3);
                entries << TPackEntry{big.Name, bytes, big.Flag};
                big.Offset = offset;
                offset += big.Size;
            }
        }
        QString error;
        // Any failure to write or to read the header ends the process with exit code 1, since no
        // figure would mean anything without the archive.
        if (!Folder().isValid() || !WritePack(m_path, entries, &error)) SetUpFailed(error);
        QFile file(m_path);
        char header[HeaderSize];
        if (!file.open(QIODevice::ReadOnly) || file.read(header, HeaderSize) != HeaderSize)
            SetUpFailed(m_path);
        m_dirOffset = qFromLittleEndian<qint64>(header + 7);
    }

    const QString& Path() const { return m_path; }
    qint64 DirOffset() const { return m_dirOffset; }

    // The archive of the process is this one.
    void Use() const {
        // Opens only when another file is the process's archive, so repeated calls cost one
        // comparison.
        if (DatPack.FileName != m_path && !OpenPack(m_path)) SetUpFailed(m_path);
    }

private:
    QString m_path;
    qint64 m_dirOffset = 0;
};

// The lookups' and loads' archive: many small entries and the big ones.
const TBenchArchive& Archive() {
    static const TBenchArchive archive(EntryCount, true);
    archive.Use();
    return archive;
}

// The archives to open, made on first use.
const TBenchArchive& OpenArchive(int count) {
    // Keyed by entry count; a missing key default-constructs an empty pointer, which is then
    // filled. The references handed out stay valid because each archive lives on the heap.
    static std::map<int, std::unique_ptr<TBenchArchive>> archives;
    auto& archive = archives[count];
    if (!archive) archive = std::make_unique<TBenchArchive>(count, false);
    return *archive;
}

// Queries as the data writes them: any case, either separator.
std::vector<QString> MakeQueries(const QString& prefix) {
    std::vector<QString> queries;
    for (int i = 0; i < EntryCount; ++i) {
        // 7919 shares no factor with 10,000, so i * 7919 mod 10,000 visits each index once, in
        // scattered order.
        QString name = EntryName((i * 7919) % EntryCount);
        name.replace(QLatin1String("texts\\"), prefix);
        // Odd queries are upper-cased with forward slashes: i = 1 gives index 7919 and
        // "TEXTS/ENTRY_007919.TXT".
        if (i % 2) name = name.toUpper().replace(u'\\', u'/');
        queries.push_back(name);
    }
    return queries;
}

const std::vector<QString>& Hits() {
    static const std::vector<QString> queries = MakeQueries(QStringLiteral("texts\\"));
    return queries;
}

// Names of the same shape and length in a folder the archive does not hold.
const std::vector<QString>& Misses() {
    static const std::vector<QString> queries = MakeQueries(QStringLiteral("other\\"));
    return queries;
}

// The same bytes read from an open file, as the archive's own file is open.
QByteArray PlainRead(QFile& file, qint64 offset, qint64 size) {
    file.seek(offset);
    QByteArray bytes(size, Qt::Uninitialized);
    // Shrinks to what was actually read, so a short read shows as a smaller array.
    bytes.resize(file.read(bytes.data(), size));
    return bytes;
}

// Used only to check the archive's bytes before timing them.
QByteArray LoadEntry(const TBigEntry& big) {
    TPack pack(big.Name);
    return std::move(pack.Bytes());
}

// The anchor of an open: the file opened and its directory read in one go.
qint64 PlainDirectoryRead(const TBenchArchive& archive) {
    // Opens the file fresh on every call, as OpenPack opens its file, and reads from the
    // directory's offset to the end.
    QFile file(archive.Path());
    file.open(QIODevice::ReadOnly);
    return PlainRead(file, archive.DirOffset(), file.size() - archive.DirOffset()).size();
}

void BM_FindPackEntry(benchmark::State& state) {
    Archive();
    // Argument 1 selects the misses; the index wraps after the 10,000th query.
    const auto& queries = state.range(0) ? Misses() : Hits();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindPackEntry(queries[i]));
        if (++i == queries.size()) i = 0;
    }
}
BENCHMARK(BM_FindPackEntry)->ArgName("miss")->Arg(0)->Arg(1);

void BM_TPackLoad(benchmark::State& state) {
    const TBigEntry& big = BigEntries[state.range(0)];
    Archive();
    for (auto _ : state) {
        TPack pack(big.Name);
        benchmark::DoNotOptimize(pack.Bytes().constData());
    }
    state.SetBytesProcessed(state.iterations() * big.Size);
    state.SetLabel(big.Name);
}
BENCHMARK(BM_TPackLoad)->DenseRange(0, std::size(BigEntries) - 1);

void BM_PlainFileRead(benchmark::State& state) {
    const TBigEntry& big = BigEntries[state.range(0)];
    // Opened once, outside the timed loop, so only the seek and read are timed.
    QFile file(Archive().Path());
    file.open(QIODevice::ReadOnly);
    for (auto _ : state) {
        QByteArray bytes = PlainRead(file, big.Offset, big.Size);
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * big.Size);
    state.SetLabel(big.Name);
}
BENCHMARK(BM_PlainFileRead)->DenseRange(0, std::size(BigEntries) - 1);

void BM_OpenPack(benchmark::State& state) {
    const TBenchArchive& archive = OpenArchive(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(OpenPack(archive.Path()));
        // ClosePack is kept out of the timing so each iteration measures the open alone; items
        // processed gives entries a second.
        state.PauseTiming();
        ClosePack();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenPack)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PlainDirectoryRead(benchmark::State& state) {
    const TBenchArchive& archive = OpenArchive(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainDirectoryRead(archive));
}
BENCHMARK(BM_PlainDirectoryRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// --- the summary ---------------------------------------------------------------------

using TClock = std::chrono::steady_clock;

double Median(std::vector<double> times) {
    // nth_element works on the copy passed in. The sample counts used here (101, 51, 21) are odd,
    // so the element picked is the exact middle.
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Passes the repeat index to f, so callers can walk a query list; returns the mean nanoseconds of
// one call.
template <class F> double SampleNs(int repeats, F&& f) {
    const auto start = TClock::now();
    for (int r = 0; r < repeats; ++r)
        f(r);
    return std::chrono::duration<double, std::nano>(TClock::now() - start).count() / repeats;
}

template <class F> double MedianNs(int samples, int repeats, F&& f) {
    std::vector<double> times;
    for (int s = 0; s < samples; ++s)
        times.push_back(SampleNs(repeats, f));
    return Median(std::move(times));
}

// Medians of two measurements taken in alternation.
struct TPair {
    double First;
    double Second;
    double Ratio() const { return First / Second; }
};

template <class F, class G> TPair MedianPair(int samples, int repeats, F&& first, G&& second) {
    std::vector<double> a, b;
    // Each sample times first and then second back to back, so a slow moment tends to fall on both
    // sides of a pair.
    for (int s = 0; s < samples; ++s) {
        a.push_back(SampleNs(repeats, first));
        b.push_back(SampleNs(repeats, second));
    }
    return {Median(std::move(a)), Median(std::move(b))};
}

void PrintLookups() {
    Archive();
    int found = 0;
    // The repeat index runs 0 to 9,999, covering each query once per sample. Only hits should
    // count, so found should end at 101 × 10,000 = 1,010,000.
    const TPair lookups = MedianPair(
        101, 10000, [&](int r) { found += FindPackEntry(Hits()[r]) >= 0; },
        [&](int r) { found += FindPackEntry(Misses()[r]) >= 0; });
    std::printf("  lookup in %d entries: %.1f ns found, %.1f ns missed, ratio %.2f "
                "(target < 1000 ns)%s\n",
                EntryCount, lookups.First, lookups.Second, lookups.Ratio(),
                found == 101 * 10000 ? "" : "  WRONG ANSWERS");
}

void PrintLoads() {
    const TBenchArchive& archive = Archive();
    QFile file(archive.Path());
    file.open(QIODevice::ReadOnly);
    for (const TBigEntry& big : BigEntries) {
        QByteArray expected = PlainRead(file, big.Offset, big.Size);
        // Scrambled entries: the expected bytes are the file's bytes with the scramble byte
        // removed.
        if (big.Flag == 1)
            for (char& c : expected)
                c = char(quint8(c) ^ PackScrambleByte);
        if (LoadEntry(big) != expected) {
            std::printf("  %s: the archive gives other bytes than the file holds\n", big.Name);
            continue;
        }
        // 5 repeats for the 4 MiB entries and 2,000 for the 4 KB ones.
        const int repeats = big.Size > 1024 * 1024 ? 5 : 2000;
        const TPair loads = MedianPair(
            51, repeats,
            [&](int) {
                TPack p(big.Name);
                benchmark::DoNotOptimize(p.Bytes().constData());
            },
            [&](int) {
                QByteArray bytes = PlainRead(file, big.Offset, big.Size);
                benchmark::DoNotOptimize(bytes.constData());
            });
        std::printf("  TPack %-22s %10.0f ns, plain read %10.0f ns, ratio %.2f (target <= %.1f)\n",
                    big.Name, loads.First, loads.Second, loads.Ratio(), big.Target);
    }
}

void PrintOpens() {
    for (const int count : OpenCounts) {
        const TBenchArchive& archive = OpenArchive(count);
        int opened = 0;
        const int samples = count >= 100000 ? 21 : 51;
        // Repeats fall as archives grow: 1,000 entries give 10, while 10,000 and 100,000 give 1.
        const int repeats = std::max(1, 10000 / count);
        std::vector<double> opens, plains;
        for (int s = 0; s < samples; ++s) {
            double open = 0;
            for (int r = 0; r < repeats; ++r) {
                // Each open is timed by itself so that the ClosePack after it stays out of the
                // timing; opened counts successful opens for the check below.
                open += SampleNs(1, [&](int) { opened += OpenPack(archive.Path()); });
                ClosePack();
            }
            opens.push_back(open / repeats);
            plains.push_back(SampleNs(
                repeats, [&](int) { benchmark::DoNotOptimize(PlainDirectoryRead(archive)); }));
        }
        const TPair pair{Median(std::move(opens)), Median(std::move(plains))};
        std::printf("  OpenPack of %6d entries %8.2f ms (%5.0f ns an entry), plain read of its "
                    "directory %6.3f ms, ratio %.1f%s%s\n",
                    count, pair.First / 1e6, pair.First / count, pair.Second / 1e6, pair.Ratio(),
                    count == 100000 ? " (target < 40 ms)" : "",
                    opened == samples * repeats ? "" : "  FAILED TO OPEN");
    }
}

// ClosePack's cost an entry, against a plain list and hash of the same names
// freed; what matters is how each grows from 10,000 to 100,000 entries.
void PrintCloses() {
    // Index 0 holds 10,000 entries, index 1 holds 100,000; a growth of 1.0 means a constant cost
    // an entry.
    double closePerEntry[2] = {}, plainPerEntry[2] = {};
    const int counts[] = {10000, 100000};
    for (int c = 0; c < 2; ++c) {
        const int count = counts[c];
        const TBenchArchive& archive = OpenArchive(count);
        std::vector<double> closes, plains;
        for (int s = 0; s < 21; ++s) {
            if (!OpenPack(archive.Path())) SetUpFailed(archive.Path());
            closes.push_back(SampleNs(1, [](int) { ClosePack(); }));
            auto names = std::make_unique<QList<QString>>();
            QHash<QString, int> hash;
            names->reserve(count);
            hash.reserve(count);
            // The list and hash are built outside the timing on every sample, since the timed
            // lambda frees them.
            for (int i = 0; i < count; ++i) {
                names->append(EntryName(i));
                hash.insert(names->last(), i);
            }
            plains.push_back(SampleNs(1, [&](int) {
                hash = {};
                names.reset();
            }));
        }
        closePerEntry[c] = Median(std::move(closes)) / count;
        plainPerEntry[c] = Median(std::move(plains)) / count;
        std::printf(
            "  ClosePack of %6d entries %6.1f ns an entry, a plain list and hash %6.1f ns\n", count,
            closePerEntry[c], plainPerEntry[c]);
    }
    std::printf("  growth an entry from 10,000 to 100,000: ClosePack %.2fx (target <= 2.5), "
                "plain %.2fx\n",
                closePerEntry[1] / closePerEntry[0], plainPerEntry[1] / plainPerEntry[0]);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Arguments left over after Google Benchmark takes its own end the run with exit code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nSummary (medians)\n");
    PrintLookups();
    PrintLoads();
    PrintOpens();
    PrintCloses();
    // Releases the archive the summary left open.
    ClosePack();
    return 0;
}
