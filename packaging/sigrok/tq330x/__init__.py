##
## This file is part of the tq330x evaluation software.
## Copyright (c) 2026 the tq330x developers. MIT licence (see LICENSE).
##

'''
The serial lines of the TQ3301/02/03 evaluation board at its parallel-port
connector: the analog switch's 16-bit word and the three temperature-sensor
chips' 8-bit words and 10-bit channel reads.

Channel ids and names are the wire names of a tq330x capture (tq330x --capture
FILE.vcd), so sigrok-cli and PulseView map such a capture by name. A capture
from another logic analyzer maps by option, e.g. sensor_clock=D3 (once one
channel is given, give them all).
Levels are connector levels: sensor_select_n is low while the TQ3302 is
selected; switch_data carries the word's bit itself.

Switch: a word shifts in on each falling switch_clock while switch_frame is low,
most significant bit first, and is latched when the frame rises after 16 bits.
It routes the sensor lines to one chip (0x001F TQ3301, 0x4000 TQ3302,
0x1F00 TQ3303) and sets the board options (0x2000 Ain1/Ain2, 0x8000 Ain3/Ain4,
0x0020 and 0x0040 the TQ3301's and TQ3302's external 2.5V reference).

Sensors: an 8-bit word clocks in on rising sensor_clock edges while sensor_write
is low (the TQ3302 also needs its select); a rising edge of sensor_pulse closes
it. Ten rising clocks with sensor_write and sensor_pulse high that follow make
the word a channel address and read its 10-bit code, most significant bit first,
each bit the level of sensor_data_in after its rising edge, where the PC reads
it; the next pulse closes the read. A word with no read clocks after it is a
limit write (limit temperature = code - 103 degrees C).

The chip that takes the sensor lines is the one the last switch word routed. A
capture that starts after the switch word was sent decodes its sensor lines once
the option 'chip' names the routed chip.

Lines out of order, wrong bit and clock counts, and reads with no address before
them are shown as protocol errors, as the board itself would reject them.
'''

from .pd import Decoder
