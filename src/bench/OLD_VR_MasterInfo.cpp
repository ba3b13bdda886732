#include "bench/OLD_VR_MasterInfo.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace {
bool isTextField(int offset)
{
    return offset >= 0 && offset + OLD_VR_MasterInfo::textWidth <= OLD_VR_MasterInfo::size;
}
} // namespace

OLD_VR_MasterInfo::OLD_VR_MasterInfo()
{
    std::array<char, size> bytes{};
    for (int offset : {0, 8, 1260, 1344})
        qToLittleEndian<quint32>(1, bytes.data() + offset);
    qToLittleEndian<quint32>(2, bytes.data() + 1332);
    raw = QByteArray(bytes.data(), size);
}

OLD_VR_MasterInfo OLD_VR_MasterInfo::fromBytes(const QByteArray& bytes)
{
    OLD_VR_MasterInfo info;
    if (bytes.size() == size)
        info.raw = bytes;
    return info;
}

QString OLD_VR_MasterInfo::textAt(int offset) const
{
    if (!isTextField(offset))
        return QString();
    const char* field = raw.constData() + offset;
    return QString::fromUtf8(field, static_cast<int>(qstrnlen(field, textWidth)));
}

void OLD_VR_MasterInfo::setTextAt(int offset, const QString& text)
{
    if (!isTextField(offset))
        return;
    const QByteArray utf8 = text.toUtf8().left(textWidth - 1);
    char* field = raw.data() + offset;
    std::memset(field, 0, textWidth);
    std::memcpy(field, utf8.constData(), static_cast<size_t>(utf8.size()));
}
