#include "board/Form1.h"

// Placeholders until the ticket-number labels and the digit settings dialog land.
namespace mirax {

void Form1::Degit_DblClick(int) {}
void Form1::SeirikenNumSet(qint16, qint16) {}

} // namespace mirax
