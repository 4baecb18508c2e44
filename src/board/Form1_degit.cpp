#include "board/Form1.h"

// Placeholder until the digit settings dialog lands.
namespace mirax {

void Form1::Degit_DblClick(int) {}

} // namespace mirax
