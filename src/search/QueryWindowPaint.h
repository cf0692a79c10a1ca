#pragma once

// The quick-query window's look: button faces and menu colours from the loaded skin, the
// fixed colours of the strip and panels from the skin's name, and the striped list.

class QueryWindow;

void PaintQueryWindow(QueryWindow& window);
