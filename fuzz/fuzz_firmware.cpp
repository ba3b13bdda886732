// The firmware information block of micro-controller boards through
// McFirmwareHeader::fromImage. The first byte picks whether the rest is
// taken as it is (any size) or cut or padded with zeros to the block's
// 1024 bytes. A block of any other size is refused with the defaults; a
// block read is written back byte for byte; an upgraded 1.0.0 block is
// 1.1.0r and sealed; and the JSON form of a block, read and written again,
// gives the same JSON where the block's revisions have a text form (a
// letter A to z; any other reads back as 0.0.0A) and its names are UTF-8.
#include "FuzzSupport.h"

#include "instruments/types/McFirmwareHeader.h"

#include <QJsonDocument>

namespace {

bool hasText(const Version& v)
{
    return v.letter >= 'A' && v.letter <= 'z';
}

bool hasText(const McAppRevName& name)
{
    const QByteArray bytes(name.name.data(), static_cast<int>(qstrnlen(name.name.data(), McAppRevName::NameSize)));
    return hasText(name.rev) && QString::fromUtf8(bytes).toUtf8() == bytes;
}

void sameJson(const McFirmwareHeader& header)
{
    if (!hasText(header.rev) || !hasText(header.bootLoaderInfo.appRevName) || !hasText(header.mainAppInfo.appRevName))
        return;
    const QJsonObject once = header.toJson();
    const QJsonObject twice = McFirmwareHeader(once).toJson();
    if (once != twice) {
        std::fprintf(stderr, "%s\n%s\n", QJsonDocument(once).toJson(QJsonDocument::Compact).constData(),
                     QJsonDocument(twice).toJson(QJsonDocument::Compact).constData());
        FUZZ_CHECK(once == twice);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    fuzz::Input in(data, size);
    const bool asIs = in.byte() & 1;
    QByteArray block = in.rest();
    if (!asIs) {
        block = block.left(McFirmwareHeader::Size);
        block.append(QByteArray(McFirmwareHeader::Size - block.size(), '\0'));
    }

    bool ok = false;
    McFirmwareHeader header = McFirmwareHeader::fromImage(block, &ok);
    FUZZ_CHECK(ok == (block.size() == McFirmwareHeader::Size));
    if (!ok) {
        FUZZ_CHECK(header == McFirmwareHeader());
        return 0;
    }
    FUZZ_CHECK(header.toImage() == block);
    sameJson(header);

    const bool oldLayout = block.startsWith(QByteArray("\x01\x00\x00\x00", 4));
    FUZZ_CHECK(header.upgradeFrom_1_0_0() == oldLayout);
    if (oldLayout) {
        FUZZ_CHECK(header.rev == Version(1, 1, 0, 'r'));
        FUZZ_CHECK(header.checkSum == header.computeCheckSum());
        FUZZ_CHECK(McFirmwareHeader::fromImage(header.toImage()) == header);
        sameJson(header);
    } else {
        FUZZ_CHECK(header.toImage() == block);
    }
    return 0;
}
