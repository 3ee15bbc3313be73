Diversity vs. Number of Loci Sampled
------------------------------------

There are 3 linkage groups: 1 2 3 
There is 1 population: 1-4 
All datapoints included.

Iso   Loci:    1   2   3

  1       :    1   1   1
  2       :    1   1   1
  3       :    2   2   2
  4       :    3   3   3

---

#Loci_Sampled	Mean_#Genotypes	Std_Error	Mean_Diversity	Std_Error

1	3.00000	0.00000	0.833333	0.00000
2	3.00000	0.00000	0.833333	0.00000
3	3.00000	0.00000	0.833333	0.00000
