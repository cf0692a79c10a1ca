// libFuzzer entry for the vCard reader: any bytes are read; the cards found, written again,
// read back as as many whole cards.

#include "vcard/VCard.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const vcard::ReadResult read = vcard::ReadCards(bytes);
    for (const vcard::Card& card : read.cards)
        for (const vcard::Property& property : card.properties) {
            (void)property.Text();
            (void)property.Components();
            (void)property.Types();
        }
    const vcard::ReadResult again = vcard::ReadCards(vcard::WriteCards(read.cards));
    if (again.cards.size() != read.cards.size() || again.damaged != 0)
        __builtin_trap(); // what the writer writes reads back whole
    return 0;
}
