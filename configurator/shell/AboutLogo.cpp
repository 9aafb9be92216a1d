/*
 * Supplies the About box logo, scaled from the shared program picture.
 */
#include "shell/AboutLogo.h"

#include "common/ProgramPicture.h"

QPixmap Maker_Logo() { return QPixmap::fromImage(Program_Picture(kLogoPixels)); }
