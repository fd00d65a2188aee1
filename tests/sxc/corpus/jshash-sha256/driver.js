var inputs = ["", "abc", "The quick brown fox jumps over the lazy dog", "p\u00e4ssw\u00f6rd \u20ac", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"];
for (var i = 0; i < inputs.length; i++) {
  print(hex_sha256(inputs[i]) + " " + b64_sha256(inputs[i]));
}
print(hex_hmac_sha256("key", "The quick brown fox jumps over the lazy dog"));
print(b64_hmac_sha256("a secret key longer than the sixty-four byte block of the hash function", "data"));
print(any_sha256("abc", "0123456789abcdef"));
print(sha256_vm_test());
hexcase = 1;
print(hex_sha256("login:secret"));
