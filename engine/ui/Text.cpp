#include "engine/ui/Text.h"

#include "engine/core/TypeRegistry.h"

namespace ash {

ASH_COMPONENT(Text, ash::Graphic) {
  t.Field("font", &Text::font);
  t.Field("fontSize", &Text::fontSize);
  t.Field("alignment", &Text::alignment);
  t.Field("text", &Text::text);
}

}  // namespace ash
