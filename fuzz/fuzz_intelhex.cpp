// Intel HEX images through IntelHexReader::readFile, as the pulse
// processor's firmware upload reads its PB-MainApp.hex and PB-BootLoader.hex.
// The input is the file. A refused file leaves the image as it was; an
// accepted one gives at most one byte per two hex digits, and the image
// written again as data records reads back the same.
#include "FuzzSupport.h"
#include "ScratchFile.h"

#include "bench/IntelHexReader.h"

namespace {

QByteArray record(quint8 type, quint16 address, const QByteArray& data)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(data.size()));
    bytes.append(static_cast<char>(address >> 8));
    bytes.append(static_cast<char>(address & 0xff));
    bytes.append(static_cast<char>(type));
    bytes.append(data);
    quint8 sum = 0;
    for (const char c : bytes)
        sum = static_cast<quint8>(sum + static_cast<quint8>(c));
    bytes.append(static_cast<char>(-sum));
    return ':' + bytes.toHex().toUpper() + "\r\n";
}

QByteArray written(const QByteArray& image)
{
    QByteArray text;
    for (int offset = 0; offset < image.size(); offset += 16)
        text += record(0x00, static_cast<quint16>(offset), image.mid(offset, 16));
    return text + record(0x01, 0, QByteArray());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString path = fuzz::scratchFile(QStringLiteral("PB-MainApp.hex"), bytes);

    const QByteArray before("kept");
    QByteArray image = before;
    const ErrorCodeString result = IntelHexReader::readFile(path, image);
    if (!result.isOk()) {
        FUZZ_CHECK(result.errorCode == 4);
        FUZZ_CHECK(image == before);
        return 0;
    }
    FUZZ_CHECK(!image.isEmpty());
    FUZZ_CHECK(image.size() <= bytes.size() / 2);

    QByteArray again;
    FUZZ_CHECK(IntelHexReader::parse(written(image), again).isOk());
    FUZZ_CHECK(again == image);
    return 0;
}
