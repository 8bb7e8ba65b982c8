! Written by make_initial_value_golden.py: every named constant of the
! golden table, and its bytes.
program initial_value_golden
  implicit none
  character(len=0), parameter :: c0_0 = 'abc'
  character(len=1), parameter :: c0_1 = 'abc'
  character(len=2), parameter :: c0_2 = 'abc'
  character(len=3), parameter :: c0_3 = 'abc'
  character(len=5), parameter :: c0_5 = 'abc'
  character(len=10), parameter :: c0_10 = 'abc'
  character(len=0), parameter :: c1_0 = 'a'
  character(len=1), parameter :: c1_1 = 'a'
  character(len=2), parameter :: c1_2 = 'a'
  character(len=3), parameter :: c1_3 = 'a'
  character(len=5), parameter :: c1_5 = 'a'
  character(len=8), parameter :: c1_8 = 'a'
  character(len=0), parameter :: c2_0 = 'hello world'
  character(len=1), parameter :: c2_1 = 'hello world'
  character(len=2), parameter :: c2_2 = 'hello world'
  character(len=3), parameter :: c2_3 = 'hello world'
  character(len=5), parameter :: c2_5 = 'hello world'
  character(len=11), parameter :: c2_11 = 'hello world'
  character(len=18), parameter :: c2_18 = 'hello world'
  character(len=0), parameter :: c3_0 = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'
  character(len=1), parameter :: c3_1 = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'
  character(len=2), parameter :: c3_2 = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'
  character(len=3), parameter :: c3_3 = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'
  character(len=5), parameter :: c3_5 = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'
  character(len=40), parameter :: c3_40 = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'
  character(len=47), parameter :: c3_47 = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'
  character(len=0), parameter :: c4_0 = ''
  character(len=1), parameter :: c4_1 = ''
  character(len=2), parameter :: c4_2 = ''
  character(len=3), parameter :: c4_3 = ''
  character(len=5), parameter :: c4_5 = ''
  character(len=7), parameter :: c4_7 = ''
  character(len=3), parameter :: cb0(2) = 'abcd'
  character(len=4), parameter :: cb1(3) = 'ab'
  character(len=1), parameter :: cb2(5) = 'q'
  character(len=2), parameter :: cb3(2) = ''
  integer(1), parameter :: ir0 = 0.000000000e+00_4
  integer(1), parameter :: ir1 = 2.500000000e+00_4
  integer(1), parameter :: ir2 = -2.500000000e+00_4
  integer(1), parameter :: ir3 = 9.900000095e-01_4
  integer(1), parameter :: ir4 = -9.900000095e-01_4
  integer(1), parameter :: ir5 = 7.000000000e+00_4
  integer(1), parameter :: ir6 = 1.270000000e+02_4
  integer(1), parameter :: ir7 = 7.349587440e+00_4
  integer(1), parameter :: ir8 = 2.177970123e+01_4
  integer(1), parameter :: ir9 = 0.00000000000000000e+00_8
  integer(1), parameter :: ir10 = 2.50000000000000000e+00_8
  integer(1), parameter :: ir11 = -2.50000000000000000e+00_8
  integer(1), parameter :: ir12 = 9.89999999999999991e-01_8
  integer(1), parameter :: ir13 = -9.89999999999999991e-01_8
  integer(1), parameter :: ir14 = 7.00000000000000000e+00_8
  integer(1), parameter :: ir15 = 1.26500000000000000e+02_8
  integer(1), parameter :: ir16 = 8.72048561293281921e+01_8
  integer(1), parameter :: ir17 = 1.01255738881206639e+02_8
  integer(2), parameter :: ir18 = 0.000000000e+00_4
  integer(2), parameter :: ir19 = 2.500000000e+00_4
  integer(2), parameter :: ir20 = -2.500000000e+00_4
  integer(2), parameter :: ir21 = 9.900000095e-01_4
  integer(2), parameter :: ir22 = -9.900000095e-01_4
  integer(2), parameter :: ir23 = 7.000000000e+00_4
  integer(2), parameter :: ir24 = -1.000750000e+03_4
  integer(2), parameter :: ir25 = 3.276700000e+04_4
  integer(2), parameter :: ir26 = 2.504621094e+04_4
  integer(2), parameter :: ir27 = -8.867025391e+03_4
  integer(2), parameter :: ir28 = 0.00000000000000000e+00_8
  integer(2), parameter :: ir29 = 2.50000000000000000e+00_8
  integer(2), parameter :: ir30 = -2.50000000000000000e+00_8
  integer(2), parameter :: ir31 = 9.89999999999999991e-01_8
  integer(2), parameter :: ir32 = -9.89999999999999991e-01_8
  integer(2), parameter :: ir33 = 7.00000000000000000e+00_8
  integer(2), parameter :: ir34 = -1.00075000000000000e+03_8
  integer(2), parameter :: ir35 = 3.27665000000000000e+04_8
  integer(2), parameter :: ir36 = 2.94143093818982234e+04_8
  integer(2), parameter :: ir37 = -4.97569973329293862e+03_8
  integer(4), parameter :: ir38 = 0.000000000e+00_4
  integer(4), parameter :: ir39 = 2.500000000e+00_4
  integer(4), parameter :: ir40 = -2.500000000e+00_4
  integer(4), parameter :: ir41 = 9.900000095e-01_4
  integer(4), parameter :: ir42 = -9.900000095e-01_4
  integer(4), parameter :: ir43 = 7.000000000e+00_4
  integer(4), parameter :: ir44 = -1.000750000e+03_4
  integer(4), parameter :: ir45 = 8.388608000e+06_4
  integer(4), parameter :: ir46 = -3.251696750e+06_4
  integer(4), parameter :: ir47 = -6.802609000e+06_4
  integer(4), parameter :: ir48 = 0.00000000000000000e+00_8
  integer(4), parameter :: ir49 = 2.50000000000000000e+00_8
  integer(4), parameter :: ir50 = -2.50000000000000000e+00_8
  integer(4), parameter :: ir51 = 9.89999999999999991e-01_8
  integer(4), parameter :: ir52 = -9.89999999999999991e-01_8
  integer(4), parameter :: ir53 = 7.00000000000000000e+00_8
  integer(4), parameter :: ir54 = -1.00075000000000000e+03_8
  integer(4), parameter :: ir55 = 2.14748364650000000e+09_8
  integer(4), parameter :: ir56 = 5.01571462977571487e+07_8
  integer(4), parameter :: ir57 = -1.48252242822184944e+09_8
  integer(8), parameter :: ir58 = 0.000000000e+00_4
  integer(8), parameter :: ir59 = 2.500000000e+00_4
  integer(8), parameter :: ir60 = -2.500000000e+00_4
  integer(8), parameter :: ir61 = 9.900000095e-01_4
  integer(8), parameter :: ir62 = -9.900000095e-01_4
  integer(8), parameter :: ir63 = 7.000000000e+00_4
  integer(8), parameter :: ir64 = -1.000750000e+03_4
  integer(8), parameter :: ir65 = 8.388608000e+06_4
  integer(8), parameter :: ir66 = -3.787799250e+06_4
  integer(8), parameter :: ir67 = 1.855314250e+06_4
  integer(8), parameter :: ir68 = 0.00000000000000000e+00_8
  integer(8), parameter :: ir69 = 2.50000000000000000e+00_8
  integer(8), parameter :: ir70 = -2.50000000000000000e+00_8
  integer(8), parameter :: ir71 = 9.89999999999999991e-01_8
  integer(8), parameter :: ir72 = -9.89999999999999991e-01_8
  integer(8), parameter :: ir73 = 7.00000000000000000e+00_8
  integer(8), parameter :: ir74 = -1.00075000000000000e+03_8
  integer(8), parameter :: ir75 = 4.50359962737049550e+15_8
  integer(8), parameter :: ir76 = 2.48938687880692500e+15_8
  integer(8), parameter :: ir77 = 2.27577086662526900e+15_8
  real(4), parameter :: ri0 = 0_8
  real(4), parameter :: ri1 = 1_8
  real(4), parameter :: ri2 = -1_8
  real(4), parameter :: ri3 = 16777217_8
  real(4), parameter :: ri4 = -16777219_8
  real(4), parameter :: ri5 = 9007199254740993_8
  real(4), parameter :: ri6 = 4611687117939015681_8
  real(4), parameter :: ri7 = -9223372036854775807_8
  real(4), parameter :: ri8 = 123456789012345678_8
  real(4), parameter :: ri9 = 5556676620323816660_8
  real(4), parameter :: ri10 = -2412779216355656886_8
  real(4), parameter :: ri11 = 4423855288509392011_8
  real(4), parameter :: ri12 = 3780666847533024727_8
  real(4), parameter :: ri13 = -8121527138722613839_8
  real(4), parameter :: ri14 = -2089293022454134604_8
  real(4), parameter :: ri15 = -6147383667392365118_8
  real(4), parameter :: ri16 = 6890537037615273815_8
  real(8), parameter :: ri17 = 0_8
  real(8), parameter :: ri18 = 1_8
  real(8), parameter :: ri19 = -1_8
  real(8), parameter :: ri20 = 16777217_8
  real(8), parameter :: ri21 = -16777219_8
  real(8), parameter :: ri22 = 9007199254740993_8
  real(8), parameter :: ri23 = 4611687117939015681_8
  real(8), parameter :: ri24 = -9223372036854775807_8
  real(8), parameter :: ri25 = 123456789012345678_8
  real(8), parameter :: ri26 = 5556676620323816660_8
  real(8), parameter :: ri27 = -2412779216355656886_8
  real(8), parameter :: ri28 = 4423855288509392011_8
  real(8), parameter :: ri29 = 3780666847533024727_8
  real(8), parameter :: ri30 = -8121527138722613839_8
  real(8), parameter :: ri31 = -2089293022454134604_8
  real(8), parameter :: ri32 = -6147383667392365118_8
  real(8), parameter :: ri33 = 6890537037615273815_8
  integer(2), parameter :: ab0(4) = 7
  real(8), parameter :: ab1(3) = 2
  integer(8), parameter :: ab2(3) = -5.75
  real(4), parameter :: ab3(2) = 1.0000000001d0
  integer(8), parameter :: aa0(3) = [1, -2, 3]
  real(4), parameter :: aa1(4) = [0.5d0, -1.5d0, 2.75d0, 10000000000.0d0]
  integer(2), parameter :: aa2(3) = [3.900000095e+00, -3.900000095e+00, 1.005000000e+02]
  write (*, '(a, 1x, *(z2.2))') 'c0_0', transfer(c0_0, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c0_1', transfer(c0_1, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c0_2', transfer(c0_2, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c0_3', transfer(c0_3, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c0_5', transfer(c0_5, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c0_10', transfer(c0_10, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c1_0', transfer(c1_0, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c1_1', transfer(c1_1, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c1_2', transfer(c1_2, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c1_3', transfer(c1_3, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c1_5', transfer(c1_5, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c1_8', transfer(c1_8, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c2_0', transfer(c2_0, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c2_1', transfer(c2_1, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c2_2', transfer(c2_2, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c2_3', transfer(c2_3, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c2_5', transfer(c2_5, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c2_11', transfer(c2_11, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c2_18', transfer(c2_18, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c3_0', transfer(c3_0, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c3_1', transfer(c3_1, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c3_2', transfer(c3_2, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c3_3', transfer(c3_3, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c3_5', transfer(c3_5, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c3_40', transfer(c3_40, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c3_47', transfer(c3_47, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c4_0', transfer(c4_0, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c4_1', transfer(c4_1, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c4_2', transfer(c4_2, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c4_3', transfer(c4_3, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c4_5', transfer(c4_5, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'c4_7', transfer(c4_7, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'cb0', transfer(cb0, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'cb1', transfer(cb1, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'cb2', transfer(cb2, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'cb3', transfer(cb3, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir0', transfer(ir0, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir1', transfer(ir1, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir2', transfer(ir2, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir3', transfer(ir3, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir4', transfer(ir4, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir5', transfer(ir5, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir6', transfer(ir6, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir7', transfer(ir7, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir8', transfer(ir8, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir9', transfer(ir9, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir10', transfer(ir10, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir11', transfer(ir11, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir12', transfer(ir12, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir13', transfer(ir13, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir14', transfer(ir14, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir15', transfer(ir15, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir16', transfer(ir16, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir17', transfer(ir17, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir18', transfer(ir18, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir19', transfer(ir19, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir20', transfer(ir20, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir21', transfer(ir21, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir22', transfer(ir22, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir23', transfer(ir23, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir24', transfer(ir24, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir25', transfer(ir25, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir26', transfer(ir26, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir27', transfer(ir27, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir28', transfer(ir28, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir29', transfer(ir29, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir30', transfer(ir30, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir31', transfer(ir31, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir32', transfer(ir32, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir33', transfer(ir33, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir34', transfer(ir34, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir35', transfer(ir35, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir36', transfer(ir36, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir37', transfer(ir37, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir38', transfer(ir38, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir39', transfer(ir39, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir40', transfer(ir40, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir41', transfer(ir41, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir42', transfer(ir42, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir43', transfer(ir43, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir44', transfer(ir44, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir45', transfer(ir45, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir46', transfer(ir46, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir47', transfer(ir47, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir48', transfer(ir48, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir49', transfer(ir49, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir50', transfer(ir50, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir51', transfer(ir51, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir52', transfer(ir52, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir53', transfer(ir53, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir54', transfer(ir54, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir55', transfer(ir55, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir56', transfer(ir56, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir57', transfer(ir57, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir58', transfer(ir58, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir59', transfer(ir59, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir60', transfer(ir60, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir61', transfer(ir61, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir62', transfer(ir62, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir63', transfer(ir63, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir64', transfer(ir64, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir65', transfer(ir65, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir66', transfer(ir66, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir67', transfer(ir67, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir68', transfer(ir68, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir69', transfer(ir69, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir70', transfer(ir70, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir71', transfer(ir71, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir72', transfer(ir72, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir73', transfer(ir73, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir74', transfer(ir74, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir75', transfer(ir75, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir76', transfer(ir76, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ir77', transfer(ir77, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri0', transfer(ri0, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri1', transfer(ri1, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri2', transfer(ri2, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri3', transfer(ri3, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri4', transfer(ri4, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri5', transfer(ri5, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri6', transfer(ri6, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri7', transfer(ri7, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri8', transfer(ri8, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri9', transfer(ri9, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri10', transfer(ri10, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri11', transfer(ri11, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri12', transfer(ri12, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri13', transfer(ri13, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri14', transfer(ri14, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri15', transfer(ri15, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri16', transfer(ri16, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri17', transfer(ri17, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri18', transfer(ri18, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri19', transfer(ri19, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri20', transfer(ri20, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri21', transfer(ri21, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri22', transfer(ri22, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri23', transfer(ri23, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri24', transfer(ri24, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri25', transfer(ri25, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri26', transfer(ri26, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri27', transfer(ri27, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri28', transfer(ri28, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri29', transfer(ri29, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri30', transfer(ri30, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri31', transfer(ri31, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri32', transfer(ri32, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ri33', transfer(ri33, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ab0', transfer(ab0, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ab1', transfer(ab1, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ab2', transfer(ab2, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'ab3', transfer(ab3, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'aa0', transfer(aa0, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'aa1', transfer(aa1, [0_1])
  write (*, '(a, 1x, *(z2.2))') 'aa2', transfer(aa2, [0_1])
end program initial_value_golden
