#pragma once

// The serial boot-loader link (placeholder until the link is built).
class Tarm_SER {};
