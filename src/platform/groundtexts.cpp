#include "platform/groundtexts.h"

#include <atomic>

namespace kavelo {

namespace {

std::atomic<TextLookup> Lookup{nullptr};

} // namespace

void SetGroundTextLookup(TextLookup lookup)
{
    Lookup.store(lookup);
}

QString GroundText(int index)
{
    const TextLookup lookup = Lookup.load();
    return lookup ? lookup(index) : QStringLiteral("[%1]").arg(index);
}

} // namespace kavelo
