##
## This file is part of the tq330x evaluation software.
## Copyright (c) 2026 the tq330x developers. MIT licence (see LICENSE).
##

import sigrokdecode as srd

# Channel indices, in the order of the capture's wires.
(DATA_OUT, WRITE, PULSE, CLOCK, SELECT_N, DATA_IN,
 SWITCH_CLOCK, SWITCH_FRAME, SWITCH_DATA, SWITCH_DATA_IN) = range(10)

# The lines the PC drives; data-in lines only change what the PC reads.
PC_LINES = (DATA_OUT, WRITE, PULSE, CLOCK, SELECT_N, SWITCH_CLOCK, SWITCH_FRAME, SWITCH_DATA)

# Lines that may move between a word's closing pulse and its first read clock
# (TQ3302: select, then write line up; every chip: clock down, clock up).
READ_SETUP_LINES = (CLOCK, SELECT_N, WRITE)

# Annotation classes.
(ANN_SWITCH, ANN_ADDRESS, ANN_LIMIT_CODE, ANN_READ, ANN_LIMIT,
 ANN_ERROR, ANN_NOTE) = range(7)

WORD_BITS = 8
READ_CLOCKS = 10
SWITCH_BITS = 16

ROUTING = (('TQ3301', 0x001F), ('TQ3302', 0x4000), ('TQ3303', 0x1F00))
OPTIONS = ((0x2000, 'Ain1/Ain2'), (0x8000, 'Ain3/Ain4'),
           (0x0020, 'TQ3301 ext. 2.5V ref.'), (0x0040, 'TQ3302 ext. 2.5V ref.'))

# Channel names by address; any other address has no channel.
CHANNELS = {
    'TQ3301': {0: 'temperature', 7: 'reference'},
    'TQ3302': {0: 'temperature', 7: 'reference', 3: 'vin1', 4: 'vin2', 1: 'vin3', 2: 'vin4'},
    'TQ3303': {0: 'temperature', 7: 'reference', 1: 'vin'},
}

IDLE, SHIFTING, WORD_DONE, READING, DISCARDED = range(5)


class ChannelError(Exception):
    pass


def hex4(word):
    return '0x%04X' % word


def channel_value(quantity, code):
    '''The code in its unit, as the program shows it; the reference has none.'''
    if quantity == 'temperature':
        return '%.2f °C' % (code / 4 - 103)
    if quantity.startswith('vin'):
        return '%.4f V' % (code * 2.5 / 1024)
    return ''


class Chip:
    '''One sensor chip's view of the lines, as the board's chip decodes them.'''

    def __init__(self, name):
        self.name = name
        self.routed = False
        self.reset()

    def reset(self):
        self.phase = IDLE
        self.bits = 0
        self.word = 0
        self.clocks = 0
        self.code_bits = []        # read bits sampled so far, first bit first
        self.bit_due = False       # a read clock rose; its bit is read before the next change
        self.frame_left = False    # the frame closed since the last bit
        self.frame_fault = ''
        self.fault = ''
        self.frame_start = None    # sample where the frame opened
        self.word_start = None
        self.read_start = None
        self.pending = None        # closed word not yet shown: (start, end)
        self.shown_as_limit = False

    def framed(self, levels):
        return levels[WRITE] == 0 and (self.name != 'TQ3302' or levels[SELECT_N] == 0)

    def selected(self, levels):
        return self.name != 'TQ3302' or levels[SELECT_N] == 0


class Decoder(srd.Decoder):
    api_version = 3
    id = 'tq330x'
    name = 'TQ330x'
    longname = 'TQ3301/02/03 evaluation board'
    desc = 'Switch words, sensor words, channel reads and limit writes of the TQ330x board.'
    license = 'mit'
    inputs = ['logic']
    outputs = []
    tags = ['Embedded/industrial', 'Sensor']
    optional_channels = (
        {'id': 'sensor_data_out', 'name': 'sensor_data_out', 'desc': 'Sensor data from the PC'},
        {'id': 'sensor_write', 'name': 'sensor_write', 'desc': 'Sensor write line (low: word)'},
        {'id': 'sensor_pulse', 'name': 'sensor_pulse', 'desc': 'Sensor pulse line'},
        {'id': 'sensor_clock', 'name': 'sensor_clock', 'desc': 'Sensor clock'},
        {'id': 'sensor_select_n', 'name': 'sensor_select_n',
         'desc': 'TQ3302 select (low: selected)'},
        {'id': 'sensor_data_in', 'name': 'sensor_data_in', 'desc': 'Sensor data to the PC'},
        {'id': 'switch_clock', 'name': 'switch_clock', 'desc': 'Switch clock'},
        {'id': 'switch_frame', 'name': 'switch_frame', 'desc': 'Switch frame (low: word)'},
        {'id': 'switch_data', 'name': 'switch_data', 'desc': 'Switch data from the PC'},
        {'id': 'switch_data_in', 'name': 'switch_data_in', 'desc': 'Switch read-back to the PC'},
    )
    options = (
        {'id': 'chip', 'desc': 'Chip routed before the first switch word',
         'default': 'unknown', 'values': ('unknown', 'TQ3301', 'TQ3302', 'TQ3303')},
    )
    annotations = (
        ('switch-word', 'Switch word'),
        ('address', 'Channel address'),
        ('limit-code', 'Limit code'),
        ('channel-read', 'Channel read'),
        ('limit-write', 'Limit write'),
        ('protocol-error', 'Protocol error'),
        ('note', 'Decoder note'),
    )
    annotation_rows = (
        ('switch-words', 'Switch words', (ANN_SWITCH,)),
        ('sensor-words', 'Sensor words', (ANN_ADDRESS, ANN_LIMIT_CODE)),
        ('reads', 'Channel reads', (ANN_READ,)),
        ('limits', 'Limit writes', (ANN_LIMIT,)),
        ('errors', 'Protocol errors', (ANN_ERROR, ANN_NOTE)),
    )

    def __init__(self):
        self.reset()

    def reset(self):
        self.chips = [Chip(name) for name, _ in ROUTING]
        self.routing_known = False
        self.unrouted_noted = False
        self.switch_shift = 0
        self.switch_bits = 0
        self.switch_fault = ''
        self.switch_start = None
        self.readback = []
        self.stray_reported = False
        self.present = [True] * 10

    def start(self):
        self.out_ann = self.register(srd.OUTPUT_ANN)
        chip = self.options['chip']
        if chip != 'unknown':
            self.routing_known = True
            for c in self.chips:
                c.routed = c.name == chip

    def put_ann(self, start, end, cls, texts):
        self.put(start, end, self.out_ann, [cls, texts])

    def error(self, start, detail):
        '''A protocol error, worded as the board records it.'''
        start = self.samplenum if start is None else start
        self.put_ann(start, self.samplenum, ANN_ERROR, ['Error: ' + detail, 'Error', 'E'])

    def note(self, text):
        self.put_ann(self.samplenum, self.samplenum, ANN_NOTE, ['Note: ' + text, 'Note', 'N'])

    # --- Sensor words and reads -------------------------------------------------------------

    def show_word(self, c, as_limit):
        '''Shows a closed word: a limit write, or the address of the read that follows.'''
        start, end = c.pending
        c.pending = None
        if as_limit:
            c.shown_as_limit = True
            self.put_ann(start, end, ANN_LIMIT_CODE,
                         ['%s word 0x%02X: limit code %d' % (c.name, c.word, c.word),
                          'limit %d' % c.word, '%d' % c.word])
            self.put_ann(start, end, ANN_LIMIT,
                         ['%s limit code %d (0x%02X): %d °C' % (c.name, c.word, c.word,
                                                                c.word - 103),
                          '%s limit %d' % (c.name, c.word), '%d' % c.word])
            return
        quantity = CHANNELS[c.name].get(c.word, 'no channel')
        self.put_ann(start, end, ANN_ADDRESS,
                     ['%s word 0x%02X: address %d (%s)' % (c.name, c.word, c.word, quantity),
                      'address %d' % c.word, '%d' % c.word])

    def settle_word(self, c):
        '''A closed word that no read followed stands as a limit write.'''
        if c.pending is not None:
            self.show_word(c, True)

    def chip_lines_changed(self, c, old, new):
        was_framed = c.framed(old)
        clock_high = old[CLOCK] == 1
        if was_framed and clock_high and old[DATA_OUT] != new[DATA_OUT] and not c.frame_fault:
            c.frame_fault = ('the data line changed while the clock was high '
                             '(the rising clock takes each bit)')
        if old[CLOCK] == 0 and new[CLOCK] == 1:
            self.chip_clock_rise(c, old, new)
        if old[PULSE] != new[PULSE]:
            self.chip_pulse_edge(c, old, new)
        is_framed = c.framed(new)
        if not was_framed and is_framed:
            c.frame_start = self.samplenum
            c.frame_fault = '' if clock_high else (
                'the frame opened while the clock was low (it must be high when a word starts)')
        elif was_framed and not is_framed and c.phase == SHIFTING:
            c.frame_left = True

    def chip_clock_rise(self, c, old, new):
        if not c.selected(new):
            return
        if old[WRITE] == 0:
            self.chip_word_bit(c, old)
        elif old[PULSE] == 1:
            self.chip_read_clock(c)
        elif c.phase == READING and not c.fault:
            c.fault = 'the clock rose during the closing pulse'

    def chip_word_bit(self, c, old):
        new_word = True
        if c.phase == READING:
            self.error(c.read_start, '%s: read of address %d not closed by a pulse (%d clocks)'
                       % (c.name, c.word, c.clocks))
        elif c.phase == SHIFTING:
            new_word = c.frame_left
            if new_word:
                self.error(c.word_start, '%s: word of %d bits not closed by a pulse before '
                           'the next word' % (c.name, c.bits))
        if new_word:
            self.settle_word(c)
            c.phase, c.bits, c.word, c.fault, c.frame_left = SHIFTING, 0, 0, '', False
            c.word_start = self.samplenum if c.frame_start is None else c.frame_start
        c.word = ((c.word << 1) | old[DATA_OUT]) & 0xFFFF
        c.bits += 1

    def chip_read_clock(self, c):
        if c.phase == WORD_DONE:
            if c.pending is not None:
                self.show_word(c, False)
            elif c.shown_as_limit:
                self.note('%s: read clocks follow the word shown as limit code %d: it was a '
                          'channel address' % (c.name, c.word))
            c.phase, c.clocks, c.code_bits, c.fault = READING, 1, [], ''
            c.read_start = self.samplenum
            c.bit_due = True
        elif c.phase == READING:
            c.clocks += 1
            c.bit_due = c.clocks <= READ_CLOCKS
        elif c.phase == SHIFTING:
            self.discard(c, c.word_start, 'read clock before the pulse closed the word of %d bits'
                         % c.bits)
        elif c.phase == IDLE:
            self.discard(c, None, 'read clock with no word before it')

    def chip_pulse_edge(self, c, old, new):
        tq3302 = c.name == 'TQ3302'
        misplaced = old[SELECT_N] == 0 if tq3302 else old[WRITE] == 0
        if misplaced and c.phase in (SHIFTING, READING) and not c.fault:
            c.fault = ('pulse while selected (the select must drop before the pulse)' if tq3302
                       else 'pulse while the write line was low (it must rise before the pulse)')
        if old[PULSE] == 0 and new[PULSE] == 1:
            if c.phase == SHIFTING:
                self.close_word(c)
            elif c.phase == READING:
                self.close_read(c)

    def close_word(self, c):
        word = 'word of %d bits' % c.bits
        fault = c.frame_fault or c.fault
        if fault:
            self.discard(c, c.word_start, word + ' discarded: ' + fault)
        elif c.bits != WORD_BITS:
            self.discard(c, c.word_start, word + ' discarded (a word has 8)')
        else:
            c.phase = WORD_DONE
            c.pending = (c.word_start, self.samplenum)
            c.shown_as_limit = False

    def close_read(self, c):
        read = 'read of address %d' % c.word
        if c.fault:
            self.discard(c, c.read_start, read + ' discarded: ' + c.fault)
            return
        if c.clocks != READ_CLOCKS:
            self.discard(c, c.read_start, read + ' with %d clocks (a read has 10)' % c.clocks)
            return
        quantity = CHANNELS[c.name].get(c.word)
        name = quantity or 'no channel'
        if self.present[DATA_IN] and len(c.code_bits) == READ_CLOCKS:
            code = int(''.join(str(bit) for bit in c.code_bits), 2)
            value = channel_value(quantity, code) if quantity else ''
            texts = ['%s %s (address %d): code %d (0x%03X)%s' % (
                c.name, name, c.word, code, code, ' ' + value if value else ''),
                '%s %s' % (name, value or code), '%d' % code]
        else:
            texts = ['%s %s (address %d): code not captured' % (c.name, name, c.word),
                     name, '?']
        self.put_ann(c.read_start, self.samplenum, ANN_READ, texts)
        c.phase = IDLE
        if quantity is None:
            self.error(c.read_start, '%s: no channel at address %d' % (c.name, c.word))

    def discard(self, c, start, what):
        self.error(start, '%s: %s' % (c.name, what))
        c.phase, c.fault, c.pending = DISCARDED, '', None

    def take_read_bits(self, old):
        '''The PC reads data-in after each read clock and before it moves a line again.'''
        for c in self.chips:
            if c.bit_due:
                c.bit_due = False
                if c.phase == READING:
                    c.code_bits.append(old[DATA_IN])

    def settle_early(self, old, new):
        '''Shows a closed word as a limit write once a line moves that no read would move.

        A capture has no end mark, so a limit write cannot wait for the end of the data.
        '''
        moved = [i for i in PC_LINES if old[i] != new[i]]
        if any(i not in READ_SETUP_LINES for i in moved) or \
                (WRITE in moved and new[WRITE] == 0):
            for c in self.chips:
                self.settle_word(c)

    # --- Switch ------------------------------------------------------------------------------

    def switch_lines_changed(self, old, new):
        framed = old[SWITCH_FRAME] == 0
        clock_high = old[SWITCH_CLOCK] == 1
        if framed and not clock_high and old[SWITCH_DATA] != new[SWITCH_DATA] and \
                not self.switch_fault:
            self.switch_fault = ('the data line changed while the clock was low '
                                 '(the falling clock takes each bit)')
        if old[SWITCH_CLOCK] == 1 and new[SWITCH_CLOCK] == 0:
            if framed:
                self.switch_shift = ((self.switch_shift << 1) | new[SWITCH_DATA]) & 0xFFFF
                self.switch_bits += 1
                self.readback.append(old[SWITCH_DATA_IN])
            elif new[SWITCH_FRAME] == 1 and not self.stray_reported:
                self.error(None, 'switch clock fell outside a frame (the frame line was high)')
                self.stray_reported = True
        if old[SWITCH_FRAME] == 1 and new[SWITCH_FRAME] == 0:
            self.switch_shift, self.switch_bits, self.readback = 0, 0, []
            self.stray_reported = False
            self.switch_start = self.samplenum
            self.switch_fault = '' if clock_high else (
                'the frame fell while the clock was low (it must be high when a word starts)')
        elif old[SWITCH_FRAME] == 0 and new[SWITCH_FRAME] == 1:
            self.close_switch_frame(old)

    def close_switch_frame(self, old):
        if self.switch_bits != 0:
            if not self.switch_fault and old[SWITCH_CLOCK] == 1:
                self.switch_fault = ('the frame rose while the clock was high (it must rise '
                                     'right after the last falling clock)')
            word = 'switch word of %d bits' % self.switch_bits
            if self.switch_fault:
                self.error(self.switch_start, word + ' discarded: ' + self.switch_fault)
            elif self.switch_bits == SWITCH_BITS:
                self.latch(self.switch_shift)
            else:
                self.error(self.switch_start, word + ' discarded (a word has 16)')
        self.switch_shift, self.switch_bits, self.switch_fault = 0, 0, ''

    def latch(self, word):
        routed = [name for name, bits in ROUTING if word & bits == bits]
        options = [name for bit, name in OPTIONS if word & bit]
        text = 'Switch word %s: routes %s; options %s' % (
            hex4(word), ' and '.join(routed) or 'no chip', ', '.join(options) or 'none')
        if self.present[SWITCH_DATA_IN] and len(self.readback) == SWITCH_BITS:
            text += '; read back ' + hex4(int(''.join(str(b) for b in self.readback), 2))
        self.put_ann(self.switch_start, self.samplenum, ANN_SWITCH,
                     [text, '%s %s' % (hex4(word), '+'.join(routed) or '-'), hex4(word)])
        self.routing_known = True
        for c in self.chips:
            now_routed = c.name in routed
            if now_routed == c.routed:
                continue
            if c.routed and c.phase in (SHIFTING, READING):
                self.error(None, '%s: transfer cut off by switch word %s' % (c.name, hex4(word)))
            self.settle_word(c)
            c.reset()
            c.routed = now_routed
        if len(routed) > 1:
            self.error(self.switch_start, 'switch word %s routes %s at once'
                       % (hex4(word), ' and '.join(routed)))

    # --- The lines ---------------------------------------------------------------------------

    def lines_changed(self, old, new):
        if all(old[i] == new[i] for i in PC_LINES):
            return
        self.take_read_bits(old)
        self.settle_early(old, new)
        if not self.routing_known and not self.unrouted_noted and \
                old[CLOCK] == 0 and new[CLOCK] == 1 and old[WRITE] == 0:
            self.unrouted_noted = True
            self.note('sensor word before any switch word: set the option chip to the '
                      'routed chip to decode it')
        # As on the board: the chips judge each change first, then the switch.
        for c in self.chips:
            if c.routed:
                self.chip_lines_changed(c, old, new)
        self.switch_lines_changed(old, new)

    def decode(self):
        # An optional channel that is not mapped reads 255. (has_channel() is not used: in
        # libsigrokdecode 0.5.3 it loses a reference to Python's True and False.)
        pins = self.wait()
        self.present = [pin != 255 for pin in pins]
        if not any(self.present[i] for i in PC_LINES):
            raise ChannelError('no board line is mapped: map them by name, e.g. sensor_clock=D3')
        # A line that is not captured stays high, as an open input would.
        old = [pin if pin != 255 else 1 for pin in pins]
        conditions = [{i: 'e'} for i in range(10) if self.present[i]]
        while True:
            pins = self.wait(conditions)
            new = [pin if pin != 255 else 1 for pin in pins]
            self.lines_changed(old, new)
            old = new
