/*
 * Converts command dictionaries to and from the byte pairs of frames and the text-keyed maps of
 * notifications. Each function builds its result from its argument alone. QMap iterates in
 * ascending key order, so the pairs come out sorted by offset.
 */
#include "model/CommandDictionary.h"

#include "model/RoomParameters.h"

namespace CommandPairs {

QByteArray fromDictionary(const CommandDictionary &command)
{
    QByteArray pairs;
    for (auto it = command.cbegin(); it != command.cend(); ++it) {
        const int offset = it.key();
        if (offset < 0 || offset > 255 || RoomParameters::isHighByte(offset))
            continue;
        pairs.append(char(offset)).append(char(it.value()));
        // Writes the high byte with its low byte, which is why key 19 is skipped on its own turn.
        // {18: 4, 19: 1} gives the bytes 18, 4, 19, 1.
        if (RoomParameters::isTwoByte(offset))
            pairs.append(char(offset + 1)).append(char(command.value(offset + 1, 0)));
    }
    return pairs;
}

CommandDictionary toDictionary(const QByteArray &pairs)
{
    CommandDictionary command;
    // Without the quint8 casts, offsets from 128 up would become negative keys where char is
    // signed.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        command.insert(quint8(pairs.at(i)), quint8(pairs.at(i + 1)));
    return command;
}

QVariantMap toUserInfo(const CommandDictionary &command)
{
    QVariantMap userInfo;
    for (auto it = command.cbegin(); it != command.cend(); ++it)
        userInfo.insert(QString::number(it.key()), int(it.value()));
    return userInfo;
}

CommandDictionary fromUserInfo(const QVariantMap &userInfo)
{
    CommandDictionary command;
    for (auto it = userInfo.cbegin(); it != userInfo.cend(); ++it) {
        bool keyOk = false;
        bool valueOk = false;
        const int offset = it.key().toInt(&keyOk);
        const int value = it.value().toInt(&valueOk);
        if (keyOk && valueOk && offset >= 0 && offset <= 255 && value >= 0 && value <= 255)
            command.insert(offset, quint8(value));
    }
    return command;
}

} // namespace CommandPairs
