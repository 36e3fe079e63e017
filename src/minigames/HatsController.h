#pragma once
// The hat design page. For now only the flag that the room reads when the player comes back: whether
// this visit kept a hat picture (then the room flies the new hat to the pet station instead of paying
// hearts). The room clears it.

class HatsController {
public:
    static inline bool isCurrentSave = false;
};
