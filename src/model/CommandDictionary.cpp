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
        if (RoomParameters::isTwoByte(offset))
            pairs.append(char(offset + 1)).append(char(command.value(offset + 1, 0)));
    }
    return pairs;
}

CommandDictionary toDictionary(const QByteArray &pairs)
{
    CommandDictionary command;
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        command.insert(quint8(pairs.at(i)), quint8(pairs.at(i + 1)));
    return command;
}

} // namespace CommandPairs
