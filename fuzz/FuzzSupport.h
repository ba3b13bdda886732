#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every fuzz target shares: one application object with private
// per-user folders, and a check that stops the run on a broken invariant.
namespace fuzz {

inline QCoreApplication* application()
{
    static QCoreApplication* app = []() {
        static QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        // Log lines of dropped input would flood the fuzzer's output.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        auto* created = new QCoreApplication(argc, argv);
        created->setApplicationName(QStringLiteral("Kelmworks"));
        return created;
    }();
    return app;
}

// Aborts with a message, so that the fuzzer records the input.
#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (false)

// Reads the input front to back; past the end every read gives 0.
class Input
{
public:
    Input(const uint8_t* data, size_t size)
        : begin(data)
        , left(size)
    {
    }

    quint8 byte()
    {
        if (left == 0)
            return 0;
        --left;
        return *begin++;
    }

    QByteArray take(size_t count)
    {
        const size_t n = count < left ? count : left;
        QByteArray bytes(reinterpret_cast<const char*>(begin), static_cast<int>(n));
        begin += n;
        left -= n;
        return bytes;
    }

    QByteArray rest() { return take(left); }
    size_t remaining() const { return left; }

private:
    const uint8_t* begin;
    size_t left;
};

} // namespace fuzz
