// The palette's free function beside its IKxUIMain service (KxUIMain.cpp).
#pragma once

// Asks the linked-record product's companion palette to redraw itself; nothing when it is not
// installed.
void redrawPal();
