#pragma once

// Makes the math module's pictures (":/math/...") readable; once per process.
void registerMathResources();
