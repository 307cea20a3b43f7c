/*
 * Registers sprite, the one field Image adds to Graphic's.
 */
#include "engine/ui/Image.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiFieldTraits.h"

namespace ash {

void Image::Describe(ash::TypeBuilder<Image>& t) { t.Field("sprite", &Image::sprite); }

}  // namespace ash
