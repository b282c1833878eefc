// Registers the match's component types (and their template fields) with the engine's
// component registry, so templates and scenes can name them.
#pragma once

void RegisterMatchComponents();
