#include "engine/ui/Image.h"

#include "engine/core/TypeRegistry.h"

namespace ash {

ASH_COMPONENT(Image, ash::Graphic) { t.Field("sprite", &Image::sprite); }

}  // namespace ash
