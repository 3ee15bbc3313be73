\name{read_genotypes}
\alias{read_genotypes}
\alias{as_tessarin}
\alias{as_tessarin.default}
\alias{as_tessarin.tessarin}
\alias{as_tessarin.genind}
\alias{as_tessarin.genlight}
\alias{as_tessarin.data.frame}
\alias{as_tessarin.matrix}
\alias{print.tessarin}
\alias{tessarin}
\title{Read or convert genotype data}
\description{
Read a data file of any format the program reads (its own tab-delimited
format, GenAlEx, Genepop, FSTAT, VCF and BCF), or convert an adegenet
\code{genind} or \code{genlight} object (and the \code{genclone} and
\code{snpclone} objects built on them), a data frame or a character matrix.
The result is a \code{tessarin} dataset: the data held once by the compiled
core, which every analysis of the package takes.
}
\usage{
read_genotypes(path, format = NULL, populations = NULL, pop_map = NULL,
               linkage_groups = NULL)

as_tessarin(x, ...)
\method{as_tessarin}{default}(x, ...)
\method{as_tessarin}{tessarin}(x, ...)
\method{as_tessarin}{genind}(x, pop = NULL, linkage_groups = NULL, ...)
\method{as_tessarin}{genlight}(x, pop = NULL, linkage_groups = NULL, ...)
\method{as_tessarin}{data.frame}(x, pop = NULL, linkage_groups = NULL, ...)
\method{as_tessarin}{matrix}(x, pop = NULL, linkage_groups = NULL, ...)
\method{print}{tessarin}(x, ...)
}
\arguments{
  \item{path}{the data file.}
  \item{format}{one of \code{"tessarin"}, \code{"genalex"}, \code{"genepop"},
    \code{"fstat"} and \code{"vcf"} (VCF or BCF, plain or bgzip-compressed);
    by default the file's extension, else its content, decides.}
  \item{populations}{sizes of consecutive populations in isolate order, such
    as \code{c(15, 13, 12)}; by default one population, or those a GenAlEx,
    Genepop or FSTAT file names.}
  \item{pop_map}{a file of two columns, isolate name and population name;
    isolates it does not name are left out.}
  \item{linkage_groups}{sizes of consecutive linkage groups in locus order;
    by default one group per locus.}
  \item{x}{the object to convert: a \code{genind} or \code{genlight} object,
    or a data frame or character matrix with one row an isolate and one
    column a locus, a diploid cell written \code{"a/b"}, a missing cell
    \code{NA}.}
  \item{pop}{the population of each isolate (a factor or vector); by default
    \code{pop(x)} of an adegenet object, else one population. The rows of a
    population are brought together, populations in order of first
    appearance.}
  \item{...}{not used.}
}
\value{An object of class \code{tessarin}. It points to memory of the
running R session: it is not kept by \code{save()}; read the data again in
a new session.}
\examples{
haploid <- read_genotypes(system.file("extdata", "haploid.txt", package = "tessarin"),
                          populations = c(15, 13, 12))
haploid
snps <- read_genotypes(system.file("extdata", "snps.vcf", package = "tessarin"),
                       pop_map = system.file("extdata", "snps.popmap", package = "tessarin"))
snps
cells <- matrix(c("1/1", "1/2", NA, "2/2", "1/1", "1/2"), nrow = 3)
as_tessarin(cells, pop = c("a", "b", "a"))
}
