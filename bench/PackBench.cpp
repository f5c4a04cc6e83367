// Archive lookups and loads against a plain file read of the same bytes.
// Run by hand: pack_bench [benchmark options]. A summary of medians and
// ratios follows Google Benchmark's own table.

#include "archive/gPack.h"
#include "tools/packdat/PackWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int EntryCount = 10000;
constexpr qint64 HeaderSize = 15;

struct TBigEntry {
    const char* Name;
    qint64 Size;
    qint64 Offset = 0; // in the archive file, found at set-up
};

TBigEntry BigEntries[] = {{"data\\big4k.bin", 4 * 1024}, {"data\\big4m.bin", 4 * 1024 * 1024}};

QString EntryName(int i) {
    return QStringLiteral("texts\\entry_%1.txt").arg(i, 5, 10, QLatin1Char('0'));
}

// The archive of the run: many small entries and the two big ones after them.
class TBenchArchive {
public:
    TBenchArchive() {
        QList<TPackEntry> entries;
        qint64 offset = HeaderSize;
        for (int i = 0; i < EntryCount; ++i) {
            entries << TPackEntry{EntryName(i), QByteArray(100, char('a' + i % 26)), 0};
            offset += 100;
        }
        for (TBigEntry& big : BigEntries) {
            QByteArray bytes(big.Size, Qt::Uninitialized);
            for (qint64 i = 0; i < big.Size; ++i)
                bytes[i] = char(i * 7 + 3);
            entries << TPackEntry{big.Name, bytes, 0};
            big.Offset = offset;
            offset += big.Size;
        }
        QString error;
        if (!m_dir.isValid() || !WritePack(Path(), entries, &error) || !OpenPack(Path())) {
            std::fprintf(stderr, "cannot set up the archive: %s\n", qPrintable(error));
            std::exit(1);
        }
        // Queries as the data writes them: any case, either separator.
        for (int i = 0; i < EntryCount; ++i) {
            QString name = EntryName((i * 7919) % EntryCount);
            if (i % 2) name = name.toUpper().replace(u'\\', u'/');
            Queries.push_back(name);
        }
    }
    ~TBenchArchive() { ClosePack(); }

    QString Path() const { return m_dir.filePath("interface.dat"); }

    std::vector<QString> Queries;

private:
    QTemporaryDir m_dir;
};

TBenchArchive& Archive() {
    static TBenchArchive archive;
    return archive;
}

// The same bytes read from an open file, as the archive's own file is open.
QByteArray PlainRead(QFile& file, const TBigEntry& big) {
    file.seek(big.Offset);
    QByteArray bytes(big.Size, Qt::Uninitialized);
    bytes.resize(file.read(bytes.data(), big.Size));
    return bytes;
}

void BM_FindPackEntry(benchmark::State& state) {
    const auto& queries = Archive().Queries;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindPackEntry(queries[i]));
        if (++i == queries.size()) i = 0;
    }
}
BENCHMARK(BM_FindPackEntry);

void BM_TPackLoad(benchmark::State& state) {
    const TBigEntry& big = BigEntries[state.range(0)];
    Archive();
    for (auto _ : state) {
        TPack pack(big.Name);
        benchmark::DoNotOptimize(pack.Bytes().constData());
    }
    state.SetBytesProcessed(state.iterations() * big.Size);
}
BENCHMARK(BM_TPackLoad)->Arg(0)->Arg(1);

void BM_PlainFileRead(benchmark::State& state) {
    const TBigEntry& big = BigEntries[state.range(0)];
    QFile file(Archive().Path());
    file.open(QIODevice::ReadOnly);
    for (auto _ : state) {
        QByteArray bytes = PlainRead(file, big);
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * big.Size);
}
BENCHMARK(BM_PlainFileRead)->Arg(0)->Arg(1);

// --- the summary ---------------------------------------------------------------------

using TClock = std::chrono::steady_clock;

template <class F> double MedianNs(int samples, int repeats, F&& f) {
    std::vector<double> times;
    for (int s = 0; s < samples; ++s) {
        const auto start = TClock::now();
        for (int r = 0; r < repeats; ++r)
            f(r);
        times.push_back(std::chrono::duration<double, std::nano>(TClock::now() - start).count() /
                        repeats);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

void PrintSummary() {
    TBenchArchive& archive = Archive();
    const auto& queries = archive.Queries;
    int found = 0;
    const double lookup =
        MedianNs(101, 10000, [&](int r) { found += FindPackEntry(queries[r]) >= 0; });
    std::printf("\nSummary (medians)\n");
    std::printf("  lookup in %d entries: %.1f ns (target < 1000 ns)%s\n", EntryCount, lookup,
                found == 101 * 10000 ? "" : "  MISSING ENTRIES");

    QFile file(archive.Path());
    file.open(QIODevice::ReadOnly);
    for (const TBigEntry& big : BigEntries) {
        if (TPack(big.Name).Bytes() != PlainRead(file, big)) {
            std::printf("  %s: the archive gives other bytes than the file holds\n", big.Name);
            continue;
        }
        const int repeats = big.Size > 1024 * 1024 ? 5 : 2000;
        const double pack = MedianNs(51, repeats, [&](int) {
            TPack p(big.Name);
            benchmark::DoNotOptimize(p.Bytes().constData());
        });
        const double plain = MedianNs(51, repeats, [&](int) {
            QByteArray bytes = PlainRead(file, big);
            benchmark::DoNotOptimize(bytes.constData());
        });
        std::printf("  TPack %-16s %10.0f ns, plain read %10.0f ns, ratio %.2f (target <= 1.5)\n",
                    big.Name, pack, plain, pack / plain);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
