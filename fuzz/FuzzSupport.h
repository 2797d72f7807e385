#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target needs: one application object, no log output (it
// would cost more than the code under test), its own scratch folder for the
// settings file and the documents, the in-memory credential store, and a
// reader that takes the input apart.
namespace Fuzz {

// Call once, from LLVMFuzzerInitialize. The scratch folder lies on a memory
// file system where there is one, so that the database and settings writes
// of the code under test do not wait for a disk; it is removed at exit.
// Code that draws (picture decoders that lay out text) needs the
// application object of a GUI, on the offscreen platform.
enum class Application { Core, Gui };
void initialize(const char *targetName, Application application = Application::Core);
QString scratchDirectory();

// Stops the run with a crash report: an invariant of the code under test broke.
[[noreturn]] void fail();
inline void require(bool condition)
{
    if (!condition)
        fail();
}

// Runs what the code under test queued: posted calls, socket events, and the
// deletion of objects let go with deleteLater() (there is no event loop).
void runQueuedEvents();

// Takes the input apart from the front; past the end every read gives zeros
// or empty arrays, so a target never has to check the size first.
class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_at >= m_size; }
    std::size_t remaining() const { return m_size - m_at; }
    std::uint8_t byte() { return atEnd() ? 0 : m_data[m_at++]; }
    quint16 word() // low byte first
    {
        const std::uint8_t low = byte();
        return quint16(low | (byte() << 8));
    }
    // At most count bytes.
    QByteArray bytes(std::size_t count);
    // A length byte, then that many bytes.
    QByteArray counted() { return bytes(byte()); }
    QByteArray rest() { return bytes(remaining()); }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace Fuzz
