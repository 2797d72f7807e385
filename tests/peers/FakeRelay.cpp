/*
 * Routes every incoming frame by its function code: account frames are decoded and answered from
 * an in-memory list of accounts, the rest go to a carried controller. Account requests change that
 * list, so a later frame sees what an earlier one registered, renamed or bound. Answers to account
 * frames return on the asking connection with the all-zero relay address as their source.
 */
#include "peers/FakeRelay.h"

#include "peers/FakeController.h"
#include "peers/PeerFrames.h"

namespace {

// Each code listed here needs a case in onAccountFrame(): without one the frame would be neither
// answered nor passed on.
constexpr std::uint8_t kAccountCodes[] = {0x01, 0x02, 0x09, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
const QString kRelayAddress = QStringLiteral("00000000000000");

// Reads the fields of an account frame: texts (a byte count, UTF-16
// big-endian), bytes and 7-byte addresses, in order.
class Fields
{
public:
    // Holds the data part alone, so the first read starts at the first field; later reads must
    // follow the order of the fields in the frame.
    explicit Fields(const QByteArray &frame) : m_data(frame.mid(Frame::kDataOffset, frame.size() - Frame::kOverhead - 1)) {}

    QString text()
    {
        // The bytes 04 00 61 00 62 give "ab" and move the cursor by five. The cursor moves by the
        // announced count even when the data ends earlier, and byte() then returns 0 for what is
        // missing.
        const int count = byte();
        QString text;
        for (int i = 0; i + 1 < count && m_at + i + 1 < m_data.size(); i += 2)
            text.append(QChar(char16_t((quint8(m_data.at(m_at + i)) << 8) | quint8(m_data.at(m_at + i + 1)))));
        m_at += count;
        return text;
    }
    int byte() { return m_at < m_data.size() ? quint8(m_data.at(m_at++)) : 0; }
    QString address()
    {
        const QString mac = Frame::convertBytesToMACString(m_data, m_at, Frame::kAddressSize);
        m_at += Frame::kAddressSize;
        return mac;
    }

private:
    QByteArray m_data;
    qsizetype m_at = 0;
};

} // namespace

FakeRelay::FakeRelay(QObject *parent) : FramePeer(parent)
{
    // Every frame goes through one handler per code: account frames are
    // answered here, all others passed on.
    for (int code = 0; code < 256; ++code) {
        const bool account = std::find(std::begin(kAccountCodes), std::end(kAccountCodes), code) != std::end(kAccountCodes);
        on(std::uint8_t(code), [this, account](QTcpSocket &from, const QByteArray &frame) {
            account ? onAccountFrame(from, frame) : pass(from, frame);
        });
    }
}

void FakeRelay::addAccount(const QString &user, const QString &digest, const QStringList &controllers)
{
    m_accounts.append({user, digest, controllers});
}

// The pointer leads into m_accounts, so use it before another account is added: growing the list
// may move its elements.
const FakeRelay::Account *FakeRelay::account(const QString &user) const
{
    for (const Account &a : m_accounts)
        if (a.user == user)
            return &a;
    return nullptr;
}

void FakeRelay::carry(FakeController &controller)
{
    // Kept as a QPointer: the caller still owns the controller, and pass() skips one that has been
    // deleted.
    m_carried.append(&controller);
}

// Null stands for an unknown user as well as a wrong digest, so callers answer both alike.
FakeRelay::Account *FakeRelay::find(const QString &user, const QString &digest)
{
    for (Account &a : m_accounts)
        if (a.user == user && a.digest == digest)
            return &a;
    return nullptr;
}

FakeRelay::Account *FakeRelay::boundTo(const QString &mac)
{
    for (Account &a : m_accounts)
        if (a.controllers.contains(mac))
            return &a;
    return nullptr;
}

void FakeRelay::onAccountFrame(QTcpSocket &from, const QByteArray &frame)
{
    const std::uint8_t code = Frame::functionCode(frame);
    Fields fields(frame);
    QByteArray answer;
    // A result set with setResult() replaces only the byte sent back; the case still does its
    // work, so a rename forced to answer 1 still renames. 0x0E and 0x0C build their answers
    // without this lambda and ignore the forced value.
    const auto result = [&](int value) {
        const auto forced = m_forced.find(code);
        answer = QByteArray(1, char(forced != m_forced.end() ? forced->second : value));
    };
    switch (code) {
    case 0x01: { // login
        // Read in a statement of its own: both reads move the same cursor, and C++ does not fix
        // the order in which arguments are evaluated.
        const QString user = fields.text();
        result(find(user, fields.text()) ? 0 : 1);
        break;
    }
    case 0x0E: { // the account's controllers
        const QString user = fields.text();
        const Account *a = find(user, fields.text());
        const QStringList macs = a ? a->controllers : QStringList();
        // One count byte, then seven bytes for each address: two controllers make 15 bytes. Failed
        // credentials give a count of 0, just like an account without controllers.
        answer = QByteArray(1, char(macs.size()));
        for (const QString &mac : macs)
            answer.append(*Frame::macBytes(mac));
        break;
    }
    case 0x02: { // register
        const QString user = fields.text();
        const QString digest = fields.text();
        // These two bytes are read only to bring the cursor to the address count.
        fields.byte();
        fields.byte();
        QStringList macs;
        for (int n = fields.byte(); n > 0; --n)
            macs.append(fields.address());
        // A name already in use is turned down whatever the digest, and the existing account stays
        // as it was.
        if (account(user)) {
            result(1);
            break;
        }
        m_accounts.append({user, digest, macs});
        result(0);
        break;
    }
    case 0x09: { // set the password
        const QString user = fields.text();
        const QString digest = fields.text();
        Account *a = nullptr;
        // Matched by name alone, because the digest in this frame is the new one and find() would
        // compare it with the old.
        for (Account &candidate : m_accounts)
            if (candidate.user == user)
                a = &candidate;
        if (a)
            a->digest = digest;
        result(a ? 0 : 1);
        break;
    }
    case 0x0F: { // rename
        const QString oldUser = fields.text();
        const QString digest = fields.text();
        const QString newUser = fields.text();
        Account *a = find(oldUser, digest);
        if (a)
            a->user = newUser;
        result(a ? 0 : 1);
        break;
    }
    case 0x0B:
    case 0x0D: { // bind, unbind
        const QString user = fields.text();
        const QString digest = fields.text();
        const QString mac = fields.address();
        Account *a = find(user, digest);
        if (!a) {
            result(1);
        } else if (code == 0x0B) {
            const Account *holder = boundTo(mac);
            // A controller held by another account gives 5. Binding it again to its own account
            // succeeds without a second entry.
            if (holder && holder != a) {
                result(5);
            } else {
                if (!a->controllers.contains(mac))
                    a->controllers.append(mac);
                result(0);
            }
        } else {
            // removeAll() returns how many entries went, so unbinding a controller the account
            // does not have answers 1.
            result(a->controllers.removeAll(mac) > 0 ? 0 : 1);
        }
        break;
    }
    case 0x0C: { // the user bound to a controller
        const Account *a = boundTo(fields.address());
        // With no holder the text is empty and the answer is a single zero count byte.
        answer = PeerFrames::relayText(a ? a->user : QString());
        break;
    }
    default:
        return;
    }
    sendTo(from, PeerFrames::build(code, kRelayAddress, answer));
}

void FakeRelay::pass(QTcpSocket &from, const QByteArray &frame)
{
    const QString destination = Frame::destinationAddress(frame);
    // The first carried controller that serves the destination takes the frame and answers on the
    // relay's socket; a frame for an unknown address gets no answer.
    for (const QPointer<FakeController> &controller : std::as_const(m_carried)) {
        if (controller && controller->serves(destination)) {
            controller->deliver(from, frame);
            return;
        }
    }
}
