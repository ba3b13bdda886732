// Waveform data files through WaveformDataFile, as the manual testing page
// and the waveform tools read them. The first byte picks the reader (bit 0:
// samples or harmonics) and the second its bound (the harmonic limit, or
// the count of samples, 0 for all); the rest is the file. Harmonics stay
// inside the limit and read alike at either precision, samples stop at the
// count, and no field gives more than one value.
#include "FuzzSupport.h"
#include "ScratchFile.h"

#include "records/WaveformDataFile.h"

#include <cmath>

namespace {

void harmonics(const QString& path, int limit)
{
    const QMap<int, QPair<double, double>> asDouble = WaveformDataFile::getHarmDataFromFile(path, limit);
    QMap<int, QPair<double, double>> asSingle;
    QString error;
    FUZZ_CHECK(WaveformDataFile::readHarmonics(path, limit, WaveformDataFile::Precision::Single, asSingle, error));
    FUZZ_CHECK(asDouble.keys() == asSingle.keys());
    FUZZ_CHECK(asDouble.size() < qMax(limit, 1));
    for (auto it = asDouble.constBegin(); it != asDouble.constEnd(); ++it) {
        FUZZ_CHECK(it.key() > 0 && it.key() < limit);
        // A single-precision value is the double one rounded, unless that overflows.
        const QPair<double, double> single = asSingle.value(it.key());
        for (const auto& [d, s] : {std::make_pair(it.value().first, single.first),
                                   std::make_pair(it.value().second, single.second)}) {
            if (std::isfinite(d) && std::fabs(d) < 3.0e38)
                FUZZ_CHECK(std::isnan(s) == std::isnan(d)
                           && (std::isnan(d) || static_cast<float>(d) == static_cast<float>(s)));
        }
    }
}

void samples(const QString& path, const QByteArray& bytes, int count)
{
    const QVector<double> read = WaveformDataFile::getWaveDataFromFile(path, count);
    if (count > 0)
        FUZZ_CHECK(read.size() <= count);
    // One value per field: fields are cut at commas, lines at line feeds.
    FUZZ_CHECK(read.size() <= bytes.count(',') + bytes.count('\n') + 1);
    // Reading all and cutting gives what reading `count` gives.
    if (count > 0) {
        const QVector<double> all = WaveformDataFile::getWaveDataFromFile(path, 0);
        const QVector<double> first = all.mid(0, count);
        FUZZ_CHECK(first.size() == read.size());
        for (int i = 0; i < read.size(); ++i)
            FUZZ_CHECK(first.at(i) == read.at(i) || (std::isnan(first.at(i)) && std::isnan(read.at(i))));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    fuzz::Input in(data, size);
    const quint8 kind = in.byte();
    const int bound = in.byte();
    const QByteArray bytes = in.rest();
    const QString path = fuzz::scratchFile(QStringLiteral("waveform.txt"), bytes);
    if (kind & 1)
        harmonics(path, bound);
    else
        samples(path, bytes, bound);
    return 0;
}
