#pragma once
// The one reset of the game's process-wide state.

// Puts everything that outlives one run of the game back to a fresh start of
// the program: the game record and the volume fields (Data), the sound
// record and its pointer into the runtime (Sounds), the hub's shared flags
// and its exit panel, the feeding screen's drag flag and the cross-promotion
// service. The program calls it as the game launches and as it ends; every
// test fixture that touches the game calls it in set-up and tear-down. Call
// it with the runtime still alive or after it is gone (it only drops what
// points into it).
void resetProcessState();
