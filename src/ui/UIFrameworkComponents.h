// Registers the UI framework's components (page settings, tweens, sequences, sounds, text keys,
// click feedback) with the component registry, so page templates carry them. Field names are
// the members' names; enums take their value names ("EaseOut", "PingPong", "Urgency", ...).
#pragma once

void RegisterUIFrameworkComponents();
