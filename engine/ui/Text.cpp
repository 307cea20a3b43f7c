/*
 * Ties the names used for a text's font, size, alignment and string to its members.
 */
#include "engine/ui/Text.h"

#include "engine/core/TypeRegistry.h"

namespace ash {

void Text::Describe(ash::TypeBuilder<Text>& t) {
  t.Field("font", &Text::font);
  t.Field("fontSize", &Text::fontSize);
  t.Field("alignment", &Text::alignment);
  t.Field("text", &Text::text);
}

}  // namespace ash
