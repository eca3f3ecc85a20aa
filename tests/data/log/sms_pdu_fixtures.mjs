// Generator of the SMS PDU fixtures in tests/log/test_decoder_sms.cpp, run once by hand with the npm
// package node-pdu 2.1.1 (an encoder independent of this program):
//   npm install node-pdu@2.1.1 && node sms_pdu_fixtures.mjs
// Its output lines were pasted into the test; the tests themselves do not need node. The time stamps of
// SMS-DELIVER are the encoder's clock at that moment.
import { Deliver, Submit, utils } from 'node-pdu';
const { DCS, SCA, Header, Part, Helper } = utils;
const sca = new SCA(false); sca.setPhone('+37060000001', true, true);
const out = [];
function emit(name, text, pdu) { out.push([name, text, pdu]); }
function deliver(text, alphabet) {
  const d = new Deliver('+37061234567', text, { serviceCenterAddress: sca });
  if (alphabet !== undefined) { d.dataCodingScheme.setTextAlphabet(alphabet); d.setData(text); }
  return d;
}
function submit(text, alphabet) {
  const s = new Submit('+37069876543', text);
  s.type.setValidityPeriodFormat(2); s.setValidityPeriod(4320);
  if (alphabet !== undefined) { s.dataCodingScheme.setTextAlphabet(alphabet); s.setData(text); }
  return s;
}
// A part with a concatenation header of 8-bit reference (05 00 03 ref total seq), built by hand.
function withConcat8(pdu, text) {
  pdu.type.setUserDataHeader(1);
  const header = new Header([{ type: Header.IE_CONCAT_8BIT_REF, dataHex: '2A0201' }]);
  let enc, size;
  switch (pdu.dataCodingScheme.textAlphabet) {
    case DCS.ALPHABET_DEFAULT: enc = Helper.encode7Bit(text, 1); size = 7 + text.length; break;
    case DCS.ALPHABET_8BIT: enc = Helper.encode8Bit(text); size = 6 + enc.length; break;
    default: enc = Helper.encode16Bit(text); size = 6 + enc.length; break;
  }
  return new Part(enc.result, size, text, header).toString(pdu);
}
for (const [name, text, alpha] of [['deliver_7bit', 'Alarm zone 5'], ['deliver_8bit', 'Data 8bit', DCS.ALPHABET_8BIT], ['deliver_ucs2', 'Žinutė ąčę']])
  emit(name, text, deliver(text, alpha).getPartStrings()[0]);
for (const [name, text, alpha] of [['submit_7bit', 'ARM 1234'], ['submit_8bit', 'OUT 8bit', DCS.ALPHABET_8BIT], ['submit_ucs2', 'Įjungta']])
  emit(name, text, submit(text, alpha).getPartStrings()[0]);
{ const d = deliver('x'); emit('deliver_7bit_concat8', 'Hello from part one', withConcat8(d, 'Hello from part one')); }
{ const d = deliver('x', DCS.ALPHABET_UCS2); emit('deliver_ucs2_concat8', 'Sveiki', withConcat8(d, 'Sveiki')); }
{ const d = deliver('x', DCS.ALPHABET_8BIT); emit('deliver_8bit_concat8', 'Bytes!', withConcat8(d, 'Bytes!')); }
{ const s = submit('x'); emit('submit_7bit_concat8', 'DISARM 1234', withConcat8(s, 'DISARM 1234')); }
// Messages long enough for two parts: the library adds a 16-bit reference header (06 08 04 ...).
const long7 = 'Part one of a long message that does not fit into one SMS, so it is split into two parts by the sender. Here is more text to go past the limit of 160.';
{ const d = deliver(long7); const p = d.getParts()[1]; emit('deliver_7bit_concat16_part2', p.text, p.toString(d)); }
const longU = 'Ilgas pranešimas ąčęėįšųūž, kurio nepakanka vienai žinutei: dvi dalys.';
{ const d = deliver(longU); const p = d.getParts()[1]; emit('deliver_ucs2_concat16_part2', p.text, p.toString(d)); }
{ const s = submit(long7); const p = s.getParts()[1]; emit('submit_7bit_concat16_part2', p.text, p.toString(s)); }
// Prints name, text, the PDU up to and including the user-data length, and the user data.
function udLength(pdu) {
  const b = Buffer.from(pdu, 'hex');
  let i = 0;
  const submit = (b[b[0] + 1] & 3) === 1;
  i = b[0] + 1;            // first octet
  i += submit ? 2 : 1;     // message reference (SUBMIT)
  const digits = b[i]; i += 2 + Math.ceil(digits / 2); // address length, type, digits
  i += 2;                  // PID, DCS
  i += submit ? 1 : 7;     // validity period / time stamp
  return i + 1;            // through the UDL byte
}
for (const [n, t, p] of out) { const h = udLength(p) * 2; console.log(`{"${n}", u"${t}", "${p.slice(0, h)}", "${p.slice(h)}"},`); }
