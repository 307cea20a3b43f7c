/*
 * Deactivates its own object through a delayed call that Start schedules by the name registered in
 * Describe.
 */
#include "game/house/TextInactive.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

using namespace ash;

void TextInactive::Describe(ash::TypeBuilder<TextInactive>& t) { t.Operation("Del", &TextInactive::Del); }

void TextInactive::Start() { Invoke("Del", 2); }

void TextInactive::Del() { gameObject().SetActive(false); }
